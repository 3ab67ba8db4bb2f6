// The program's HTTPS client against a real TLS server on loopback.
#include "core/net/https.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "core/net/pinned_certificate.hpp"
#include "support/https_test_server.hpp"

namespace kx::test {
namespace {

using net::HttpsRequest;
using net::HttpsResponse;
using net::Trust;

class HttpsTest : public ::testing::Test {
protected:
    // A GET of `path` that trusts the server's own certificate.
    Result<HttpsResponse> get(const std::string& path, HttpsRequest request = {}) {
        request.url = server.origin() + path;
        request.trust = Trust::standard(server.certificate_pem());
        if (request.max_bytes == 0) request.max_bytes = 1000;
        return net::https_exchange(std::move(request));
    }

    HttpsTestServer server;
};

TEST_F(HttpsTest, AnswersTheStatusAndBodyOfAnyStatus) {
    server.set("/a", {.body = "hello"});
    server.set("/gone", {.status = 410, .body = "no more"});
    for (auto [path, status, body] : {std::tuple{"/a", 200L, "hello"}, {"/gone", 410L, "no more"}}) {
        auto response = get(path);
        ASSERT_TRUE(response.ok()) << response.error_text();
        EXPECT_EQ(response->status, status);
        EXPECT_EQ(response->body, body);
        EXPECT_FALSE(response->body_error);
    }
}

TEST_F(HttpsTest, FollowsRedirectsOnlyWhenAskedAndOnlyToHttps) {
    server.set("/a", {.body = "hello"});
    server.set("/moved", {.status = 301, .body = "elsewhere", .location = server.origin() + "/a"});
    server.set("/to-http", {.status = 301, .location = "http" + server.origin().substr(5) + "/a"});

    auto kept = get("/moved");
    ASSERT_TRUE(kept.ok()) << kept.error_text();
    EXPECT_EQ(kept->status, 301);
    EXPECT_EQ(server.hits("/a"), 0);

    auto followed = get("/moved", {.follow_redirects = true});
    ASSERT_TRUE(followed.ok()) << followed.error_text();
    EXPECT_EQ(followed->status, 200);
    EXPECT_EQ(followed->body, "hello");

    auto downgraded = get("/to-http", {.follow_redirects = true});
    EXPECT_FALSE(downgraded.ok() && downgraded->is_success());
    EXPECT_EQ(server.hits("/a"), 1);
}

TEST_F(HttpsTest, RefusesAnswersOverTheLimit) {
    const std::string big(2000, 'x');
    server.set("/announced", {.body = big});
    server.set("/streamed", {.body = big, .announce_length = false});
    for (const char* path : {"/announced", "/streamed"}) {
        auto response = get(path);
        ASSERT_TRUE(response.ok()) << response.error_text();
        EXPECT_EQ(response->status, 200);
        EXPECT_EQ(response->body_error, "the answer is larger than 1000 bytes") << path;
        EXPECT_EQ(response->body, "");
    }
    auto at_limit = get("/streamed", {.max_bytes = 2000});
    ASSERT_TRUE(at_limit.ok()) << at_limit.error_text();
    EXPECT_EQ(at_limit->body, big);
}

TEST_F(HttpsTest, ABodyCutShortIsABodyError) {
    server.set("/cut", {.body = std::string(500, 'x'), .cut_after = 100});
    auto response = get("/cut");
    ASSERT_TRUE(response.ok()) << response.error_text();
    EXPECT_EQ(response->status, 200);
    EXPECT_TRUE(response->body_error);
    EXPECT_EQ(response->body, "");
}

TEST_F(HttpsTest, ReportsTheHeadAndEveryChunk) {
    server.set("/a", {.body = std::string(700, 'x')});
    std::vector<std::pair<long, std::optional<std::uint64_t>>> heads;
    std::size_t received = 0;
    auto response = get("/a", {.on_head = [&](long status, std::optional<std::uint64_t> length) -> Status {
                                   heads.emplace_back(status, length);
                                   return {};
                               },
                               .on_chunk = [&](std::size_t chunk) { received += chunk; }});
    ASSERT_TRUE(response.ok()) << response.error_text();
    EXPECT_THAT(heads, ::testing::ElementsAre(std::pair<long, std::optional<std::uint64_t>>{200, 700}));
    EXPECT_EQ(received, 700u);
}

TEST_F(HttpsTest, AnErrorFromTheHeadCallbackStopsTheTransfer) {
    server.set("/a", {.body = "hello"});
    bool chunk_seen = false;
    auto response = get("/a", {.on_head = [](long, std::optional<std::uint64_t>) -> Status { return fail("not now"); },
                               .on_chunk = [&](std::size_t) { chunk_seen = true; }});
    ASSERT_TRUE(response.ok()) << response.error_text();
    EXPECT_EQ(response->body_error, "not now");
    EXPECT_FALSE(chunk_seen);
}

TEST_F(HttpsTest, SpeaksHttpsOnly) {
    auto response = net::https_exchange({.url = "http" + server.origin().substr(5) + "/a", .max_bytes = 1000});
    ASSERT_FALSE(response.ok());
    EXPECT_EQ(response.error_text(), "Protocol \"http\" not supported or disabled in libcurl");
    EXPECT_EQ(server.hits("/a"), 0);
}

// Which certificates each trust rule accepts. The servers' certificates are
// self-signed, so none of them is in the system store.
struct TrustCase {
    const char* name;
    const char* server_name;  // what the server's certificate is valid for
    std::function<Trust(const std::string& server_pem, const std::string& other_pem)> trust;
    bool accepted;
};
void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TrustTest : public ::testing::TestWithParam<TrustCase> {};

TEST_P(TrustTest, AcceptsOnlyWhatTheRuleTrusts) {
    const TrustCase& c = GetParam();
    HttpsTestServer server(c.server_name), other;
    server.set("/a", {.body = "hello"});
    auto response = net::https_exchange({.url = server.origin() + "/a",
                                         .trust = c.trust(server.certificate_pem(), other.certificate_pem()),
                                         .max_bytes = 1000});
    if (c.accepted) {
        ASSERT_TRUE(response.ok()) << response.error_text();
        EXPECT_EQ(response->body, "hello");
    } else {
        ASSERT_FALSE(response.ok());
        EXPECT_EQ(server.hits("/a"), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rules, TrustTest,
    ::testing::Values(
        TrustCase{"SystemStoreAlone", "IP:127.0.0.1", [](auto&, auto&) { return Trust::standard(); }, false},
        TrustCase{"SiteAnchor", "IP:127.0.0.1", [](auto& pem, auto&) { return Trust::standard(pem); }, true},
        TrustCase{"SiteAnchorForAnotherName", "DNS:other.test", [](auto& pem, auto&) { return Trust::standard(pem); },
                  false},
        TrustCase{"OtherSiteAnchor", "IP:127.0.0.1", [](auto&, auto& other) { return Trust::standard(other); }, false},
        TrustCase{"Pin", "IP:127.0.0.1", [](auto& pem, auto&) { return Trust::pinned(pem); }, true},
        TrustCase{"PinForAnotherName", "DNS:other.test", [](auto& pem, auto&) { return Trust::pinned(pem); }, true},
        TrustCase{"OtherPin", "IP:127.0.0.1", [](auto&, auto& other) { return Trust::pinned(other); }, false},
        TrustCase{"AnyCertificate", "DNS:other.test", [](auto&, auto&) { return Trust::any_certificate(); }, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HttpsClient, TheBuildStageRefusesWhatCannotBeUsedSafely) {
    const std::pair<HttpsRequest, std::string> cases[] = {
        {{.trust = Trust::pinned("-----BEGIN CERTIFICATE-----\nnot base64\n")}, net::kUnusablePinText},
        {{.headers = {"Authorization: Bearer a\r\nX-Injected: 1"}}, "a header value holds a line break"},
    };
    for (auto [request, error] : cases) {
        request.url = "https://127.0.0.1:1/";
        auto client = net::HttpsClient::build(request);
        ASSERT_FALSE(client.ok()) << error;
        EXPECT_EQ(client.error_text(), error);
    }
}

}  // namespace
}  // namespace kx::test
