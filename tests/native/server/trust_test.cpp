// Which server certificates an HTTPS call accepts, with and without a pin, and
// the pin's fingerprint as the console shows it.
#include <cstdio>
#include <fstream>
#include <memory>

#include "core/net/pinned_certificate.hpp"
#include "core/server/relay_commands.hpp"
#include "core/server/session_commands.hpp"
#include "core/util/owned.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

// The server is held by reference, so it must outlive the test run; the static behind
// test_certificates does. Cases that leave out the last field send the default token.
struct TrustCase {
    const char* name;
    const TestIdentity& server;
    std::optional<std::string> pin;
    bool accepted;
    std::optional<std::string> token = "test-token";
};

// googletest finds this by name and prints the case's name instead of the raw bytes of the struct.
void PrintTo(const TrustCase& c, std::ostream* out) { *out << c.name; }

class TrustTest : public ServerModuleTest, public ::testing::WithParamInterface<TrustCase> {};

// A refused certificate has to stop the call during the TLS handshake. The server's empty exchange
// list proves that no request, and so no token, was sent.
TEST_P(TrustTest, HttpsCallsTrustOnlyThePin) {
    const TrustCase& c = GetParam();
    HttpsServer server(c.server, [](const HttpExchange&) { return HttpReply{200, R"({"ok":true})"}; });
    use_server(server.port(), c.token, c.pin);
    auto result = server::api_get(ctx, "/api/health");
    if (c.accepted) {
        ASSERT_TRUE(result.ok()) << result.error_text();
        EXPECT_EQ(server.exchanges().size(), 1u);
    } else {
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error_text().starts_with("Request failed: ")) << result.error_text();
        EXPECT_TRUE(server.exchanges().empty());
    }
}

// Obtained through a function call, so the certificates exist here whatever order the source
// files' globals are initialised in.
const TestCertificates& certs = test_certificates();

// The third case pins the authority and not the server's own certificate: it passes because the
// presented chain leads to the pin. The second shows that a chain to some other authority does
// not.
INSTANTIATE_TEST_SUITE_P(
    Certificates, TrustTest,
    ::testing::Values(TrustCase{"PinnedServer", certs.pinned_server, certs.pinned_server.cert_pem, true},
                      TrustCase{"OtherServerWithPin", certs.other_server, certs.pinned_server.cert_pem, false},
                      TrustCase{"ChainToThePin", certs.other_server, certs.other_ca.cert_pem, true},
                      // Before any sign-in (the recovery path) nothing is pinned and no token travels.
                      TrustCase{"NoPinAcceptsAnyServer", certs.other_server, std::nullopt, true, std::nullopt},
                      TrustCase{"NoPinAcceptsSelfSigned", certs.pinned_server, std::nullopt, true, std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

// A broken pin must not count as having no pin, since a call without one accepts any server, as
// the cases above show.
TEST_F(ServerModuleTest, AStoredPinThatCannotBeParsedFailsTheCallCleanly) {
    HttpsServer server(test_certificates().pinned_server, [](const HttpExchange&) { return HttpReply{200, "{}"}; });
    use_server(server.port(), "test-token",
               "-----BEGIN CERTIFICATE-----\nnot base64 at all\n-----END CERTIFICATE-----\n");
    auto result = server::api_get(ctx, "/api/health");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), "Request failed: the pinned server certificate cannot be parsed");
    EXPECT_TRUE(server.exchanges().empty());
}

// The fingerprint that the openssl tool reports for the same certificate.
std::string openssl_fingerprint(const std::filesystem::path& folder, const std::string& pem) {
    const auto file = folder / "pin.pem";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // openssl reads it.
    std::ofstream(file) << pem;
    const std::string command = "openssl x509 -noout -fingerprint -sha256 -in '" + file.string() + "'";
    util::Owned<FILE, ::pclose> pipe(::popen(command.c_str(), "r"));
    char line[256] = {};
    // A missing tool gives an empty string, which makes the comparison in the test fail.
    if (!pipe || !std::fgets(line, sizeof line, pipe.get())) return "";
    std::string text(line);
    // Keeps what follows the equals sign: "label=AA:BB" becomes "AA:BB".
    text = text.substr(text.find('=') + 1);
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST_F(ServerModuleTest, ThePinsFingerprintIsItsSha256) {
    const std::string& pem = test_certificates().pinned_server.cert_pem;
    // No server is started: the fingerprint comes from the saved pin, so the port is arbitrary.
    use_server(1, "test-token", pem);
    auto fingerprint = server::get_pin_fingerprint(ctx);
    ASSERT_TRUE(fingerprint.ok()) << fingerprint.error_text();
    EXPECT_EQ(*fingerprint, openssl_fingerprint(home.root(), pem));
    // 32 bytes as two hex digits each, with 31 colons between them: 64 + 31 = 95 characters.
    EXPECT_EQ(fingerprint->size(), 32u * 3 - 1);
    EXPECT_NE(*fingerprint, *net::certificate_fingerprint(test_certificates().other_server.cert_pem));
}

TEST_F(ServerModuleTest, WithoutAPinThereIsNoFingerprintAndABadPinFails) {
    use_server(1, "test-token", std::nullopt);
    EXPECT_EQ(*server::get_pin_fingerprint(ctx), "");
    use_server(1, "test-token", "-----BEGIN CERTIFICATE-----\nnot base64\n-----END CERTIFICATE-----\n");
    auto result = server::get_pin_fingerprint(ctx);
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error_text(), net::kUnusablePinText);
}

}  // namespace
}  // namespace kx::test
