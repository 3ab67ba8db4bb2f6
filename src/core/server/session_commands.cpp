#include "core/server/session_commands.hpp"

#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

#include <sodium.h>

#include "core/app/app_commands.hpp"
#include "core/app/bounded_json.hpp"
#include "core/net/pinned_certificate.hpp"
#include "core/net/presented_certificate.hpp"
#include "core/server/http_client.hpp"
#include "core/server/live_channel.hpp"
#include "core/server/server_access.hpp"
#include "core/settings/settings_store.hpp"

namespace kx::server {

namespace {

constexpr std::size_t kMasterKeyBytes = 32;

// The members of a successful sign-in answer, each with its fallback.
struct SignIn {
    std::string token;
    std::string username = "admin";
    bool must_change_password = false;
    std::optional<std::string> master_key_hex;
    std::optional<std::string> server_cert_pem;
};

template <class T>
std::optional<T> member(const Json& object, const char* name) {
    auto found = object.find(name);
    if (found == object.end()) return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (!found->is_boolean()) return std::nullopt;
    } else {
        if (!found->is_string()) return std::nullopt;
    }
    return found->get<T>();
}

Result<HttpResponse> post_login(const ServerAccess& access, const std::string& password) {
    Json request{{"password", password}, {"os_username", os_user_name()}};
    auto response = send_request(
        {"POST", access.base_url() + "/api/auth/login", std::nullopt, request.dump(), kMaxJsonAnswerBytes, true},
        access.pin);
    if (!response) return fail(ErrorCode::Transport, "Server connection error: " + response.error_text());
    return response;
}

// A refused sign-in: the server's "error" text, else "Invalid credentials".
Error refusal(const HttpResponse& response) {
    std::string text = "Invalid credentials";
    auto body = parse_bounded_json(response.body);
    if (body && body->is_object()) {
        if (auto words = member<std::string>(*body, "error")) text = std::move(*words);
    }
    return Error{ErrorCode::Http, std::move(text), static_cast<int>(response.status), response.body};
}

Result<SignIn> read_sign_in(const HttpResponse& response) {
    if (response.body_error) return fail(ErrorCode::Parse, *response.body_error);
    auto parsed = parse_bounded_json(response.body);
    if (!parsed) return fail(ErrorCode::Parse, "error decoding response body: " + parsed.error_text());
    const Json& body = *parsed;
    if (!body.is_object()) return fail(ErrorCode::Parse, "error decoding response body: expected a JSON object");
    SignIn answer;
    answer.token = member<std::string>(body, "token").value_or("");
    answer.username = member<std::string>(body, "username").value_or(answer.username);
    answer.must_change_password = member<bool>(body, "must_change_password").value_or(false);
    answer.master_key_hex = member<std::string>(body, "master_key");
    answer.server_cert_pem = member<std::string>(body, "server_cert_pem");
    return answer;
}

// Stored only when it is exactly 32 bytes in hexadecimal (either case); any
// other value, and any failure to store it, is skipped.
void keep_master_key(const std::optional<std::string>& hex) {
    if (!hex || hex->size() != 2 * kMasterKeyBytes) return;
    std::vector<std::uint8_t> key(kMasterKeyBytes);
    std::size_t length = 0;
    const char* end = nullptr;
    bool decoded = sodium_hex2bin(key.data(), key.size(), hex->data(), hex->size(), nullptr, &length, &end) == 0 &&
                   length == kMasterKeyBytes && end == hex->data() + hex->size();
    if (decoded) static_cast<void>(settings::store_master_key(key));
    sodium_memzero(key.data(), key.size());
}

// The fingerprint of the certificate an answer names: none when the text
// does not hold one that parses.
std::optional<std::string> named_fingerprint(const std::optional<std::string>& pem) {
    if (!pem || pem->find("BEGIN CERTIFICATE") == std::string::npos) return std::nullopt;
    auto fingerprint = net::certificate_fingerprint(*pem);
    if (!fingerprint) return std::nullopt;
    return std::move(*fingerprint);
}

// The certificate to pin after a sign-in over `access`: the pin its connection
// was verified against, else the one its handshake presented (trusted on first
// use). The answer may name a certificate too; naming another one than the
// connection presented refuses the sign-in.
Result<std::string> proven_pin(const ServerAccess& access, const HttpResponse& response,
                               const std::optional<std::string>& named) {
    const auto& presented = response.presented_certificate;
    auto presented_fingerprint = presented ? net::certificate_fingerprint(*presented) : Result<std::string>(fail(""));
    if (!presented_fingerprint)
        return fail(ErrorCode::Tls, std::string("Server connection error: ") + net::kNoPresentedCertificateText);
    if (auto fingerprint = named_fingerprint(named); fingerprint && *fingerprint != *presented_fingerprint) {
        return fail(ErrorCode::PinMismatch, kCertificateMismatchText);
    }
    return access.pin ? *access.pin : *presented;
}

// Signs in over `access` and keeps what the answer delivers, with the pin its
// connection proved. Storing the pin is best effort.
Result<Json> sign_in(CommandContext& ctx, const ServerAccess& access, const std::string& password) {
    auto response = post_login(access, password);
    if (!response) return response.error();
    if (!response->is_success()) return refusal(*response);
    auto answer = read_sign_in(*response);
    if (!answer) return answer.error();
    auto pin = proven_pin(access, *response, answer->server_cert_pem);
    if (!pin) return pin.error();

    keep_master_key(answer->master_key_hex);
    static_cast<void>(settings::store_server_pin(*pin));
    settings::save_token(answer->token);
    auto updated = ctx.state.with([&](AppStateFields& f) {
        f.token = answer->token;
        f.server_pin = *pin;
    });
    if (!updated) return updated.error();
    return Json{{"username", answer->username}, {"must_change_password", answer->must_change_password}};
}

}  // namespace

Result<Json> authenticate(CommandContext& ctx, std::string password) {
    auto access = copy_server_access(ctx.state);
    if (!access) return access.error();
    return sign_in(ctx, *access, password);
}

Result<Json> get_presented_certificate(CommandContext& ctx) {
    auto access = copy_server_access(ctx.state, Pinning::CallerProves);
    if (!access) return access.error();
    auto pem = net::fetch_presented_certificate(access->base_url() + "/");
    if (!pem) return fail(ErrorCode::Transport, "Server connection error: " + pem.error_text());
    auto fingerprint = net::certificate_fingerprint(*pem);
    if (!fingerprint) return fail(ErrorCode::Tls, net::kNoPresentedCertificateText);
    return Json{{"certificate", std::move(*pem)}, {"fingerprint", std::move(*fingerprint)}};
}

Result<Json> repin_and_authenticate(CommandContext& ctx, std::string certificate, std::string password) {
    if (auto parsed = net::parse_pinned_certificate(certificate); !parsed) return parsed.error();
    auto access = copy_server_access(ctx.state, Pinning::CallerProves);
    if (!access) return access.error();
    // The sign-in itself proves that the server holds this certificate's key.
    access->pin = std::move(certificate);
    return sign_in(ctx, *access, password);
}

Result<void> logout(CommandContext& ctx) {
    // The live channel offers the token it was started with; it ends here.
    stop_live_channel();
    auto cleared = ctx.state.with([](AppStateFields& f) { f.token.reset(); });
    if (!cleared) return cleared;
    settings::delete_token();
    net::drop_connections();
    return {};
}

Result<bool> has_connection(CommandContext& ctx) {
    return ctx.state.with([](AppStateFields& f) { return f.config.has_value(); });
}

Result<Json> get_connection_load_error(CommandContext& ctx) {
    return ctx.state.with([](AppStateFields& f) { return f.config_error ? Json(*f.config_error) : Json(nullptr); });
}

Result<bool> has_valid_token(CommandContext& ctx) {
    return ctx.state.with([](AppStateFields& f) { return f.token.has_value() && !f.token->empty(); });
}

Result<void> save_connection(CommandContext& ctx, std::string server_url, Port server_port,
                             std::string connection_key) {
    settings::ConnectionConfig config{std::move(server_url), server_port, std::move(connection_key), true};
    if (auto saved = settings::save_config(config); !saved) return saved;
    // Connecting again with the connection key is the way past a pin that
    // cannot be opened: it is replaced by the one the next sign-in brings.
    auto unreadable_pin = ctx.state.with([](AppStateFields& f) { return f.server_pin_error.has_value(); });
    if (!unreadable_pin) return unreadable_pin.error();
    if (*unreadable_pin) {
        if (auto discarded = settings::discard_server_pin(); !discarded) return discarded;
    }
    return ctx.state.with([&](AppStateFields& f) {
        f.config = std::move(config);
        f.config_error.reset();
        if (*unreadable_pin) {
            f.server_pin.reset();
            f.server_pin_error.reset();
        }
    });
}

Result<Json> get_connection_info(CommandContext& ctx) {
    auto config = ctx.state.with([](AppStateFields& f) { return f.config; });
    if (!config) return config.error();
    if (!*config) return fail(ErrorCode::NotConfigured, "No connection configured");
    return Json{{"server_url", (*config)->server_url}, {"server_port", (*config)->server_port}};
}

Result<std::string> get_pin_fingerprint(CommandContext& ctx) {
    auto copied = ctx.state.with([](AppStateFields& f) -> Result<std::optional<std::string>> {
        if (f.server_pin_error) return fail(ErrorCode::Tls, *f.server_pin_error);
        return f.server_pin;
    });
    if (!copied) return copied.error();
    const Result<std::optional<std::string>>& pin = *copied;
    if (!pin) return pin.error();
    if (!*pin) return std::string();
    return net::certificate_fingerprint(**pin);
}

}  // namespace kx::server
