// Sign-in and session commands against a real HTTPS server on loopback.
#include <filesystem>
#include <functional>

#include "command_table.hpp"
#include "core/server/live_channel.hpp"
#include "core/server/relay_commands.hpp"
#include "core/server/server_access.hpp"
#include "core/server/session_commands.hpp"
#include "core/net/pinned_certificate.hpp"
#include "core/settings/settings_store.hpp"
#include "core/settings/seal_key.hpp"
#include "support/registry_calls.hpp"
#include "support/temp_dir.hpp"
#include "support/fixture.hpp"
#include "support/tls_servers.hpp"

namespace kx::test {
namespace {

using server::authenticate;
using server::get_connection_info;
using server::has_connection;
using server::has_valid_token;
using server::logout;
using server::save_connection;

// 64 hex digits, 32 bytes, with lower-case letters in the first half and upper-case ones in the
// second, so the accepted case covers both. The master key test cuts or extends this text to make
// its bad keys.
const std::string kKey64 = "00112233445566778899aabbccddeeffFFEEDDCCBBAA99887766554433221100";

class SessionTest : public ServerModuleTest {
protected:
    // A login server that answers with `reply`; the state holds its address
    // and `pin`. With a pin it also holds the previous session's token
    // ("old-token"); without one it is a console that never signed in.
    HttpsServer& login_server(HttpReply reply, std::optional<std::string> pin = std::nullopt,
                              const TestIdentity& identity = test_certificates().pinned_server) {
        server_ = std::make_unique<HttpsServer>(identity, [reply](const HttpExchange&) { return reply; });
        std::optional<std::string> token;
        if (pin) token = "old-token";
        use_server(server_->port(), std::move(token), std::move(pin));
        return *server_;
    }

    std::filesystem::path master_key_file() const { return settings::secrets_dir() / "mk.bin"; }

    std::unique_ptr<HttpsServer> server_;
};

// USERNAME is set before the call so that `os_username` does not depend on who runs the test.
// TempHome does not manage this variable, so it stays set for later tests in the same process.
TEST_F(SessionTest, SignInPostsThePasswordAndTheOsUserName) {
    ::setenv("USERNAME", "alice", 1);
    auto& server = login_server({200, R"({"token":"t1","username":"boss","must_change_password":true})"});
    // The quotes in the password show that the body is escaped as JSON and not pasted together.
    auto result = authenticate(ctx, "s3cret \"quoted\"");
    ASSERT_TRUE(result.ok()) << result.error_text();
    // The whole object is compared, so this also proves that the token is not handed to the
    // caller.
    EXPECT_EQ(*result, (Json{{"username", "boss"}, {"must_change_password", true}}));

    auto sent = server.exchanges();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "POST");
    EXPECT_EQ(sent[0].target, "/api/auth/login");
    EXPECT_EQ(sent[0].content_type, "application/json");
    // The state still holds "old-token" here; a sign-in must not send it.
    EXPECT_FALSE(sent[0].has_authorization);
    EXPECT_EQ(Json::parse(sent[0].body), (Json{{"password", "s3cret \"quoted\""}, {"os_username", "alice"}}));

    // The new token has to reach both places: memory for the running session and disk for the next
    // start.
    EXPECT_EQ(fields().token, "t1");
    EXPECT_EQ(settings::load_token(), "t1");
    EXPECT_TRUE(has_valid_token(ctx).value());
}

TEST_F(SessionTest, MissingMembersTakeTheirFallbacks) {
    // The token is absent, and the other two members have the wrong type: a number for the name, a
    // string for the flag. A wrong type counts as missing, so 42 becomes "admin" and "yes" becomes
    // false.
    login_server({200, R"({"username":42,"must_change_password":"yes"})"});
    auto result = authenticate(ctx, "pw");
    ASSERT_TRUE(result.ok()) << result.error_text();
    EXPECT_EQ(*result, (Json{{"username", "admin"}, {"must_change_password", false}}));
    // A successful answer without a token still replaces "old-token"; the earlier session does not
    // survive it.
    EXPECT_EQ(fields().token, "");
    EXPECT_FALSE(has_valid_token(ctx).value());
}

TEST_F(SessionTest, RefusedSignInsShowTheServersTextOrInvalidCredentials) {
    struct Case {
        HttpReply reply;
        std::string expected;
    };
    for (const Case& c : {Case{{401, R"({"error":"Invalid password"})"}, "Invalid password"},
                          Case{{500, "<html>boom</html>", "text/html"}, "Invalid credentials"},
                          Case{{403, R"({"error":5})"}, "Invalid credentials"}}) {
        login_server(c.reply, test_certificates().pinned_server.cert_pem);
        auto result = authenticate(ctx, "pw");
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), c.expected);
        EXPECT_EQ(fields().token, "old-token");
    }
}

TEST_F(SessionTest, ASuccessBodyThatIsNotJsonFailsWithTheDecodingError) {
    login_server({200, "not json", "text/plain"}, test_certificates().pinned_server.cert_pem);
    auto result = authenticate(ctx, "pw");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("error decoding response body: ")) << result.error_text();
    EXPECT_EQ(fields().token, "old-token");
}

TEST_F(SessionTest, OnlyA32ByteHexMasterKeyIsStored) {
    struct Case {
        std::string key;
        bool stored;
    };
    // In order: 64 digits (32 bytes), 63 (an odd count), 62 (31 bytes), 64 characters ending in a
    // non-hex "g", and 66 digits (33 bytes). Length and alphabet are thus tested apart.
    for (const Case& c : {Case{kKey64, true}, Case{kKey64.substr(0, 63), false}, Case{kKey64.substr(0, 62), false},
                          Case{kKey64.substr(0, 63) + "g", false}, Case{kKey64 + "00", false}}) {
        // The first case leaves a file behind; without this removal the later cases would find it
        // and seem to have stored their key.
        std::filesystem::remove(master_key_file());
        login_server({200, Json{{"token", "t"}, {"master_key", c.key}}.dump()});
        // A refused key does not fail the sign-in; it is just not written.
        ASSERT_TRUE(authenticate(ctx, "pw").ok());
        EXPECT_EQ(std::filesystem::exists(master_key_file()), c.stored) << c.key.size() << " digits: " << c.key;
    }
}

TEST_F(SessionTest, TheServerCertificateIsPinned) {
    const std::string pem = test_certificates().pinned_server.cert_pem;
    // No pin is set beforehand, so this first connection is made without one and the answer
    // supplies it.
    login_server({200, Json{{"token", "t"}, {"server_cert_pem", pem}}.dump()});
    ASSERT_TRUE(authenticate(ctx, "pw").ok());
    EXPECT_EQ(fields().server_pin, pem);
    EXPECT_EQ(settings::load_server_pin().value(), pem);
}

std::optional<std::string> fingerprint_of(const std::optional<std::string>& pem) {
    if (!pem) return std::nullopt;
    auto fingerprint = net::certificate_fingerprint(*pem);
    return fingerprint ? std::optional<std::string>(*fingerprint) : std::nullopt;
}

// The pin a sign-in keeps is the certificate its own connection proved: the
// one the handshake presented, or the pin that connection was verified
// against. An answer that names another certificate is refused and changes
// nothing.
TEST_F(SessionTest, TheSignInPinsWhatItsConnectionPresented) {
    const TestCertificates& certs = test_certificates();
    struct Case {
        const char* name;
        const TestIdentity& server;
        std::optional<std::string> pin;    // held before the sign-in
        std::optional<std::string> named;  // the answer's "server_cert_pem"
        std::optional<std::string> kept;   // the pin afterwards; none: the sign-in is refused
    };
    const Case cases[] = {
        {"FirstSignInAnswerNamesNone", certs.pinned_server, std::nullopt, std::nullopt, certs.pinned_server.cert_pem},
        {"FirstSignInAnswerNamesThePresented", certs.pinned_server, std::nullopt, certs.pinned_server.cert_pem,
         certs.pinned_server.cert_pem},
        {"FirstSignInAnswerNamesAnother", certs.pinned_server, std::nullopt, certs.other_server.cert_pem, std::nullopt},
        {"PinnedAnswerNamesAnother", certs.pinned_server, certs.pinned_server.cert_pem, certs.other_server.cert_pem,
         std::nullopt},
        {"AnAuthorityPinStays", certs.other_server, certs.other_ca.cert_pem, std::nullopt, certs.other_ca.cert_pem},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(settings::discard_server_pin().ok());
        Json answer{{"token", "t"}};
        if (c.named) answer["server_cert_pem"] = *c.named;
        login_server({200, answer.dump()}, c.pin, c.server);
        const AppStateFields before = fields();

        auto result = authenticate(ctx, "pw");
        if (c.kept) {
            ASSERT_TRUE(result.ok()) << result.error_text();
            EXPECT_EQ(fingerprint_of(fields().server_pin), fingerprint_of(c.kept));
            EXPECT_EQ(fingerprint_of(settings::load_server_pin().value()), fingerprint_of(c.kept));
            EXPECT_EQ(fields().token, "t");
        } else {
            ASSERT_FALSE(result.ok());
            EXPECT_EQ(result.error_text(), server::kCertificateMismatchText);
            EXPECT_EQ(result.error_code(), ErrorCode::PinMismatch);
            EXPECT_EQ(fields().server_pin, before.server_pin);
            EXPECT_EQ(fields().token, before.token);
            EXPECT_EQ(settings::load_server_pin().value(), std::nullopt);
        }
    }
}

TEST_F(SessionTest, APemWithoutACertificateLeavesThePreviousPin) {
    // The server presents this same certificate, so the connection succeeds and only the PEM text
    // in the answer is under test. One text has another PEM label, another has the right label
    // around contents that are no certificate.
    const std::string previous = test_certificates().pinned_server.cert_pem;
    for (const char* pem : {"-----BEGIN PUBLIC KEY-----\nAAAA\n-----END PUBLIC KEY-----\n", "",
                            "-----BEGIN CERTIFICATE-----\ngarbage\n-----END CERTIFICATE-----\n"}) {
        login_server({200, Json{{"token", "t"}, {"server_cert_pem", pem}}.dump()}, previous);
        ASSERT_TRUE(authenticate(ctx, "pw").ok());
        EXPECT_EQ(fields().server_pin, previous) << pem;
    }
}

TEST_F(SessionTest, ThePreviousServersPinStillAppliesToANewServer) {
    login_server({200, R"({"token":"t"})"}, test_certificates().pinned_server.cert_pem,
                 test_certificates().other_server);
    auto result = authenticate(ctx, "pw");
    ASSERT_FALSE(result.ok());
    EXPECT_TRUE(result.error_text().starts_with("Server connection error: ")) << result.error_text();
    EXPECT_EQ(result.error_code(), ErrorCode::Transport);
    EXPECT_EQ(fields().token, "old-token");
}

// A renewed certificate: read without trust, then pinned only by a sign-in
// over a connection that presents exactly it.
TEST_F(SessionTest, ARenewedCertificateIsPinnedThroughTheRepinPath) {
    const std::string old_pin = test_certificates().pinned_server.cert_pem;
    const std::string renewed = test_certificates().other_server.cert_pem;
    auto& server = login_server({200, Json{{"token", "fresh"}, {"server_cert_pem", renewed}}.dump()}, old_pin,
                                test_certificates().other_server);

    auto presented = server::get_presented_certificate(ctx);
    ASSERT_TRUE(presented.ok()) << presented.error_text();
    EXPECT_EQ((*presented)["certificate"], renewed);
    EXPECT_EQ((*presented)["fingerprint"], net::certificate_fingerprint(renewed).value());
    EXPECT_TRUE(server.exchanges().empty()) << "reading the certificate sends no request";
    EXPECT_EQ(fields().server_pin, old_pin);

    auto signed_in = server::repin_and_authenticate(ctx, renewed, "pw");
    ASSERT_TRUE(signed_in.ok()) << signed_in.error_text();
    // The proven certificate is kept.
    EXPECT_EQ(fields().server_pin, renewed);
    EXPECT_EQ(settings::load_server_pin().value(), renewed);
    EXPECT_EQ(fields().token, "fresh");
}

TEST_F(SessionTest, ARepinToACertificateTheServerDoesNotPresentIsRefused) {
    const std::string pinned = test_certificates().pinned_server.cert_pem;
    const std::string other = test_certificates().other_server.cert_pem;
    struct Case {
        std::string candidate;
        std::string error_start;
    };
    // The first candidate is a valid certificate that this server does not present, so connecting
    // fails. The second cannot be parsed as one and gives the text for an unusable pin.
    for (const Case& c : {Case{other, "Server connection error: "}, Case{"not a certificate", net::kUnusablePinText}}) {
        auto& server = login_server({200, R"({"token":"t"})"}, pinned);
        auto result = server::repin_and_authenticate(ctx, c.candidate, "pw");
        ASSERT_FALSE(result.ok());
        EXPECT_TRUE(result.error_text().starts_with(c.error_start)) << result.error_text();
        // No request arrived, so the password was not sent to a server that failed the check.
        EXPECT_TRUE(server.exchanges().empty());
        EXPECT_EQ(fields().server_pin, pinned);
        EXPECT_EQ(fields().token, "old-token");
    }
}

TEST_F(SessionTest, WithoutASavedConnection) {
    EXPECT_EQ(authenticate(ctx, "pw").error_text(), "No server connection configured");
    EXPECT_EQ(get_connection_info(ctx).error_text(), "No connection configured");
    EXPECT_FALSE(has_connection(ctx).value());
    EXPECT_FALSE(has_valid_token(ctx).value());
}

// A saved connection whose key is refused starts the console as if none were
// saved, and the start screens can ask why.
TEST_F(SessionTest, ASavedConnectionThatCannotBeOpenedIsReportedToTheStartScreens) {
    const CommandRegistry commands = build_command_table();
    auto load_error = [&] {
        return test::call_registered(commands, ctx, unknown_command_text, "get_connection_load_error", Json::object());
    };
    EXPECT_EQ(load_error().value(), Json(nullptr));

    ASSERT_TRUE(settings::save_config({"10.0.0.5", 9443, "KVX-abc", true}));
    std::filesystem::permissions(settings::key_file_path(), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    const AppStateFields loaded = settings::load_saved_state();
    EXPECT_FALSE(loaded.config);
    ASSERT_TRUE(loaded.config_error);
    EXPECT_TRUE(loaded.config_error->starts_with("cannot open the saved connection (CryptUnprotectData: key file " +
                                                 settings::key_file_path().string() + " is open to other users"))
        << *loaded.config_error;

    ASSERT_TRUE(state.with([&](AppStateFields& f) { f = loaded; }).ok());
    EXPECT_FALSE(has_connection(ctx).value());
    EXPECT_EQ(load_error().value(), Json(*loaded.config_error));
}

TEST_F(SessionTest, SaveConnectionKeepsTokenAndPin) {
    // Sets memory only, so the config read from disk at the end can only come from
    // `save_connection`. No connection is made here, which is why the pin need not be a real
    // certificate.
    use_server(1, "kept-token", "kept-pin");
    ASSERT_TRUE(save_connection(ctx, "10.0.0.5", 9443, "KVX-abc").ok());
    EXPECT_EQ(*get_connection_info(ctx), (Json{{"server_url", "10.0.0.5"}, {"server_port", 9443}}));
    EXPECT_TRUE(has_connection(ctx).value());
    auto saved = fields();
    EXPECT_EQ(saved.config, (settings::ConnectionConfig{"10.0.0.5", 9443, "KVX-abc", true}));
    EXPECT_EQ(saved.token, "kept-token");
    EXPECT_EQ(saved.server_pin, "kept-pin");
    EXPECT_EQ(settings::load_config(), saved.config);
}

TEST_F(SessionTest, AStoredPinThatCannotBeOpenedStopsEveryServerCallUntilTheConnectionIsSavedAgain) {
    const std::string pem = test_certificates().pinned_server.cert_pem;
    ASSERT_TRUE(settings::store_server_pin(pem));
    const std::filesystem::path pin_copies[] = {settings::secrets_dir() / "server_pin.bin",
                                                settings::registry_dir() / "ServerPin"};
    // Both stored copies are altered, so neither can stand in for the other.
    for (const auto& copy : pin_copies) {
        std::string sealed = read_file(copy);
        sealed.back() ^= 0x01;  // altered on disk: no key opens it now
        write_file(copy, sealed);
    }
    auto& server = login_server({200, Json{{"token", "t"}, {"server_cert_pem", pem}}.dump()});
    // Loading from disk produces the error, and only that error is copied into the state. The
    // address stays that of the running server, so a call that ignored the error would reach it
    // and be recorded.
    const AppStateFields loaded = settings::load_saved_state();
    ASSERT_TRUE(loaded.server_pin_error);
    ASSERT_TRUE(state.with([&](AppStateFields& f) { f.server_pin_error = loaded.server_pin_error; }).ok());

    const std::function<std::string()> calls[] = {
        [&] { return authenticate(ctx, "pw").error_text(); },
        [&] { return server::api_get(ctx, "/api/computers").error_text(); },
        [&] { return server::get_pin_fingerprint(ctx).error_text(); },
    };
    // Sign-in, ordinary request and local fingerprint lookup must all stop with the same stored
    // text.
    for (const auto& call : calls) EXPECT_EQ(call(), *loaded.server_pin_error);

    // Saving the connection is the way out: it deletes both sealed copies and clears the error,
    // after which a sign-in can pin again.
    ASSERT_TRUE(save_connection(ctx, "127.0.0.1", server.port(), "KVX-again").ok());
    for (const auto& copy : pin_copies) EXPECT_FALSE(std::filesystem::exists(copy)) << copy;
    EXPECT_FALSE(fields().server_pin_error);
    ASSERT_TRUE(authenticate(ctx, "pw").ok());
    // The sign-in after saving is the server's first exchange: the refused
    // calls above never reached it.
    EXPECT_EQ(server.exchanges().size(), 1u);
    // Together with the single exchange this shows that the refused calls did not even fail in a
    // handshake.
    EXPECT_EQ(server.tls_failures(), 0);
    EXPECT_EQ(fields().server_pin, pem);
    EXPECT_EQ(settings::load_server_pin().value(), pem);
}

// The text of a failed call; "accepted" when it succeeded.
template <class T>
std::string refusal_of(const Result<T>& result) {
    return result.ok() ? "accepted" : result.error_text();
}

// A kept token whose pin is gone from both stores cannot tell its server from
// any other: no call goes out with it, sign-in included, until the re-pin path
// (read the presented certificate, confirm, sign in over it) has pinned one.
TEST_F(SessionTest, ASessionWithoutItsPinRefusesEveryCallUntilItIsRepinned) {
    const std::string pem = test_certificates().pinned_server.cert_pem;
    settings::save_token("kept-token");
    ASSERT_TRUE(settings::store_server_pin(pem));
    std::filesystem::remove(settings::secrets_dir() / "server_pin.bin");
    std::filesystem::remove(settings::registry_dir() / "ServerPin");
    const AppStateFields loaded = settings::load_saved_state();
    ASSERT_EQ(loaded.token, "kept-token");
    ASSERT_EQ(loaded.server_pin, std::nullopt);
    ASSERT_FALSE(loaded.server_pin_error);

    HttpsServer server(test_certificates().pinned_server, [](const HttpExchange&) {
        return HttpReply{200, R"({"token":"fresh"})"};
    });
    use_server(server.port(), loaded.token, loaded.server_pin);
    const std::string saved = (home.root() / "report.pdf").string();
    const std::function<std::string()> calls[] = {
        [&] { return refusal_of(server::api_get(ctx, "/api/computers")); },
        [&] { return refusal_of(server::api_post(ctx, "/api/users", Json::object())); },
        [&] { return refusal_of(server::api_delete(ctx, "/api/users/1")); },
        [&] { return refusal_of(server::api_get_image(ctx, "/api/screenshots/1")); },
        [&] { return refusal_of(server::api_download_file(ctx, "/api/reports/1", path_arg(saved))); },
        [&] { return refusal_of(server::connect_websocket(ctx)); },
        [&] { return refusal_of(authenticate(ctx, "pw")); },
    };
    for (const auto& call : calls) EXPECT_EQ(call(), server::kMissingPinText);
    EXPECT_EQ(server::api_get(ctx, "/api/computers").error_code(), ErrorCode::MissingPin);
    EXPECT_EQ(authenticate(ctx, "pw").error_code(), ErrorCode::MissingPin);
    EXPECT_EQ(fields().token, "kept-token");
    EXPECT_EQ(server::get_pin_fingerprint(ctx).value(), "");

    auto presented = server::get_presented_certificate(ctx);
    ASSERT_TRUE(presented.ok()) << presented.error_text();
    auto signed_in = server::repin_and_authenticate(ctx, (*presented)["certificate"].get<std::string>(), "pw");
    ASSERT_TRUE(signed_in.ok()) << signed_in.error_text();
    EXPECT_EQ(fields().token, "fresh");
    EXPECT_EQ(server::get_pin_fingerprint(ctx).value(), net::certificate_fingerprint(pem).value());
    ASSERT_TRUE(server::api_get(ctx, "/api/computers").ok());
    // The sign-in and the call after it are the server's only exchanges: the
    // refused calls above never reached it.
    const auto exchanges = server.exchanges();
    ASSERT_EQ(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0].target, "/api/auth/login");
    EXPECT_EQ(exchanges[1].authorization, "Bearer fresh");
}

TEST_F(SessionTest, LogoutEndsTheSessionButKeepsTheConnection) {
    login_server({200, R"({"token":"t1"})"});
    ASSERT_TRUE(authenticate(ctx, "pw").ok());
    ASSERT_TRUE(logout(ctx).ok());
    EXPECT_FALSE(has_valid_token(ctx).value());
    EXPECT_TRUE(has_connection(ctx).value());
    // The token must be gone from disk too, or the next start would bring the session back.
    EXPECT_EQ(settings::load_token(), std::nullopt);
}

}  // namespace
}  // namespace kx::test
