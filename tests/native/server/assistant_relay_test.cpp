// The assistant's relay and its settings against a real HTTPS server on loopback.
#include "core/server/assistant_relay.hpp"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/settings/assistant_settings.hpp"
#include "core/settings/paths.hpp"
#include "support/fixture.hpp"
#include "support/https_test_server.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const std::string kKey = "AIzaTEST-secret-key_0123456789";
// The relay is handed only a base address, so it must append this path itself. Answers are
// registered under it, and a request to another path would not get them.
const std::string kPath = "/v1beta/models/gemini-2.5-flash:generateContent";
const Json kBody = {{"contents", Json::array({{{"role", "user"}, {"parts", {{{"text", "hi"}}}}}})}};

class AssistantRelayTest : public ServerModuleTest {
protected:
    // Calls the relay directly with an explicit key, so no key has to be stored first. The trust
    // always includes the test site's certificate, even when `base` names another address.
    Result<Json> relay(const std::string& base) {
        return server::relay_generate({base, kKey, net::Trust::standard(site.certificate_pem())}, kBody);
    }

    HttpsTestServer site;
};

// The key may travel in one place only: a request line tends to end up in server logs, a header
// much less so.
TEST_F(AssistantRelayTest, SendsTheKeyOnlyInTheApiKeyHeader) {
    site.set(kPath, {.body = R"({"candidates":[]})"});
    auto answer = relay(site.origin());
    ASSERT_TRUE(answer.ok()) << answer.error_text();
    EXPECT_EQ(answer->at("status"), 200);
    // The body comes back as the text the server sent, not as parsed JSON, hence the comparison
    // with a string.
    EXPECT_EQ(answer->at("body"), std::string(R"({"candidates":[]})"));

    const std::string head = site.last_head(kPath);
    EXPECT_THAT(head, HasSubstr("POST " + kPath + " HTTP/1.1\r\n"));
    // The leading line break ties the match to the start of a header line, so a longer header name
    // ending the same way would not pass.
    EXPECT_THAT(head, HasSubstr("\r\nx-goog-api-key: " + kKey + "\r\n"));
    // Cut at the first line break, because the rest of the head does contain the key and would
    // make the next check fail.
    const std::string request_line = head.substr(0, head.find("\r\n"));
    EXPECT_THAT(request_line, Not(HasSubstr(kKey)));
}

// A 500 still counts as a successful relay: only a call that yields no usable answer is an error.
// Comparing the whole object also shows that no further fields are added.
TEST_F(AssistantRelayTest, HandsBackTheStatusAndTextOfAFailedCall) {
    site.set(kPath, {.status = 500, .body = "overloaded"});
    auto answer = relay(site.origin());
    ASSERT_TRUE(answer.ok()) << answer.error_text();
    EXPECT_EQ(*answer, (Json{{"status", 500}, {"body", "overloaded"}}));
}

TEST_F(AssistantRelayTest, RefusedAnswersFailClearlyWithoutTheKey) {
    // One byte over the limit, the smallest body that must be refused: 4194304 + 1 = 4194305
    // bytes.
    const std::string big(server::kMaxAssistantAnswerBytes + 1, 'x');
    const std::string too_large = "AI request failed: the answer is larger than 4194304 bytes";
    // The large body comes twice, the second time without an announced length. A relay that
    // checked only the announced length would pass the first and fail the second, so the received
    // bytes must be counted too.
    const std::vector<std::pair<test::Answer, std::string>> cases = {
        {{.status = 302, .location = site.origin() + "/elsewhere?key=" + kKey},
         "AI request failed: the service answered with a redirect, which is not followed"},
        {{.body = big}, too_large},
        {{.body = big, .announce_length = false}, too_large},
    };
    for (const auto& [reply, expected] : cases) {
        site.set(kPath, reply);
        auto answer = relay(site.origin());
        ASSERT_FALSE(answer.ok()) << expected;
        // Full equality, not a prefix: the redirect's location contains the key, so an error text
        // that quoted the location would fail here.
        EXPECT_EQ(answer.error_text(), expected);
    }
    // The redirect points back to the same site, where a followed redirect would have been counted
    // as a hit.
    EXPECT_EQ(site.hits("/elsewhere?key=" + kKey), 0);
}

TEST_F(AssistantRelayTest, UnreachableOrRefusedAddressesFailWithoutTheKey) {
    // The first case fails while connecting, and its text after the prefix depends on the system,
    // so only the prefix is expected. The other two fail on the form of the address: plain http to
    // a foreign host, and a base that already has a path.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"https://127.0.0.1:" + std::to_string(unused_port()), "AI request failed: "},
        {"http://example.com", "AI request failed: Plain http:// is allowed only for this computer."},
        {"https://example.com/path", "AI request failed: The address must be a host name"},
    };
    for (const auto& [base, expected] : cases) {
        auto answer = relay(base);
        ASSERT_FALSE(answer.ok()) << base;
        EXPECT_THAT(answer.error_text(), HasSubstr(expected)) << base;
        EXPECT_THAT(answer.error_text(), Not(HasSubstr(kKey))) << base;
    }
}

TEST_F(AssistantRelayTest, WithoutAStoredKeyTheCommandSaysWhereToSetIt) {
    auto answer = server::assistant_generate(ctx, kBody);
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error_text(), server::kNoAssistantKey);
}

// Follows one key through its life: absent, stored, read back, removed.
TEST_F(AssistantRelayTest, TheKeyIsStoredSealedAndNeverShown) {
    auto before = server::assistant_settings(ctx);
    ASSERT_TRUE(before.ok());
    EXPECT_EQ(before->at("hasKey"), false);
    EXPECT_EQ(before->at("baseUrl"), settings::kDefaultAssistantBase);

    ASSERT_TRUE(server::assistant_set_key(ctx, kKey).ok());
    auto after = server::assistant_settings(ctx);
    ASSERT_TRUE(after.ok());
    EXPECT_EQ(after->at("hasKey"), true);
    EXPECT_THAT(after->dump(), Not(HasSubstr(kKey)));
    // Loading gives back the exact key, so the stored form must be reversible; a hash would not
    // do.
    EXPECT_EQ(settings::load_assistant_key(), kKey);
    // Searches the whole test home instead of one known file, so a plain copy in a log or a
    // temporary file would be found as well.
    for (const auto& file : std::filesystem::recursive_directory_iterator(home.root())) {
        if (!file.is_regular_file()) continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string content(std::istreambuf_iterator<char>(in), {});
        EXPECT_THAT(content, Not(HasSubstr(kKey))) << file.path();
    }

    // An empty key means removal. Loading then yields nullopt, not an empty string.
    ASSERT_TRUE(server::assistant_set_key(ctx, "").ok());
    EXPECT_EQ(settings::load_assistant_key(), std::nullopt);
    // The key becomes part of a header line, where a line break would start a new header. Blanks
    // are refused as well.
    for (const char* bad : {"has space", "line\nbreak"}) EXPECT_FALSE(server::assistant_set_key(ctx, bad).ok());
}

TEST_F(AssistantRelayTest, BaseAddressesAreHttpsOrLoopbackHttp) {
    const std::vector<std::pair<std::string, std::string>> accepted = {
        {"https://generativelanguage.googleapis.com/", "https://generativelanguage.googleapis.com"},
        {"https://10.0.0.5:8443", "https://10.0.0.5:8443"},
        {"http://127.0.0.1:9300", "http://127.0.0.1:9300"},
        {"http://localhost:9300", "http://localhost:9300"},
        {"http://[::1]:9300", "http://[::1]:9300"},
    };
    for (const auto& [given, stored] : accepted) {
        ASSERT_TRUE(server::assistant_set_base_url(ctx, given).ok()) << given;
        EXPECT_EQ(settings::load_assistant_base(), stored);
    }
    for (const char* refused : {"http://example.com", "http://127.example.com", "ftp://127.0.0.1", "https://user@host",
                                "https://host/v1?key=x", "https://", "example.com"}) {
        EXPECT_FALSE(server::assistant_set_base_url(ctx, refused).ok()) << refused;
    }
    ASSERT_TRUE(server::assistant_set_base_url(ctx, "").ok());
    EXPECT_EQ(settings::load_assistant_base(), settings::kDefaultAssistantBase);
}

}  // namespace
}  // namespace kx::test
