#include "core/server/assistant_relay.hpp"

#include "core/settings/assistant_settings.hpp"

namespace kx::server {
namespace {

constexpr const char* kFailed = "AI request failed: ";

std::string endpoint_of(const std::string& base) {
    return base + "/v1beta/models/" + kAssistantModel + ":generateContent";
}

bool is_plain_http(const std::string& base) { return base.starts_with("http://"); }

}  // namespace

Result<Json> relay_generate(const AssistantService& service, const Json& body) {
    auto base = settings::check_assistant_base(service.base);
    if (!base) return fail(ErrorCode::Args, kFailed + base.error_text());
    const std::string payload = body.dump(-1, ' ', false, Json::error_handler_t::replace);
    if (payload.size() > kMaxAssistantRequestBytes)
        return fail(ErrorCode::Args, std::string(kFailed) + "the request is too large");

    net::HttpsRequest request{
        .method = "POST",
        .url = endpoint_of(*base),
        .headers = {"Content-Type: application/json", "x-goog-api-key: " + service.key},
        .body = payload,
        .trust = service.trust,
        .max_bytes = kMaxAssistantAnswerBytes,
        .time_limit = kAssistantTimeLimit,
        .follow_redirects = false,
        .allow_plain_http = is_plain_http(*base),
    };
    auto response = net::https_exchange(std::move(request));
    if (!response) return fail(ErrorCode::Transport, kFailed + response.error_text());
    if (response->status >= 300 && response->status <= 399)
        return fail(ErrorCode::Transport,
                    std::string(kFailed) + "the service answered with a redirect, which is not followed");
    if (response->body_error) return fail(ErrorCode::Parse, kFailed + *response->body_error);
    return Json{{"status", response->status}, {"body", std::move(response->body)}};
}

Result<Json> assistant_generate(CommandContext&, Json body) {
    if (!body.is_object()) return fail(ErrorCode::Args, std::string(kFailed) + "the request must be a JSON object");
    auto key = settings::load_assistant_key();
    if (!key) return fail(ErrorCode::NotConfigured, kNoAssistantKey);
    return relay_generate({settings::load_assistant_base(), std::move(*key)}, body);
}

Result<Json> assistant_settings(CommandContext&) {
    return Json{{"hasKey", settings::load_assistant_key().has_value()},
                {"baseUrl", settings::load_assistant_base()},
                {"defaultBaseUrl", settings::kDefaultAssistantBase}};
}

Result<void> assistant_set_key(CommandContext&, std::string key) { return settings::store_assistant_key(key); }

Result<void> assistant_set_base_url(CommandContext&, std::string base_url) {
    return settings::store_assistant_base(base_url);
}

}  // namespace kx::server
