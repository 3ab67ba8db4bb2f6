/*
 * Turns a server read into the status, content type and body handed to the page. A success keeps
 * the server's own values, with JSON assumed when no type was given; failures and refusals share
 * one path that wraps the error in a JSON record.
 */
#include "shell/data_answer.hpp"

#include <utility>

#include "core/app/bridge_message.hpp"
#include "core/server/relay_commands.hpp"

namespace kx::shell {

namespace {

constexpr const char* kJsonType = "application/json";

int status_for(const Error& error) {
    switch (error.code) {
        // A status WebKit would act on (a redirect without its target) is not passed on.
        case ErrorCode::Http:
            // A 404 goes through unchanged, while a 302 becomes 502.
            return error.status >= 400 && error.status <= 599 ? error.status : 502;
        case ErrorCode::NotAllowed:
            return 403;
        case ErrorCode::Args:
            return 400;
        default:
            return 502;
    }
}

DataAnswer failed(Error error) {
    const int status = status_for(error);
    return {status, kJsonType, reply_envelope(Result<Json>(std::move(error)))};
}

}  // namespace

// The prefix must be followed by a slash, so "/data/api" matches but "/data" and "/database" do
// not.
bool is_data_path(std::string_view path) {
    return path.starts_with(kDataPath) && path.size() > kDataPath.size() && path[kDataPath.size()] == '/';
}

DataAnswer answer_data_request(CommandContext& ctx, std::string endpoint, std::size_t max_bytes) {
    auto answer = server::api_get_answer(ctx, std::move(endpoint), max_bytes);
    if (!answer) return failed(answer.error());
    return {static_cast<int>(answer->status), answer->content_type.value_or(kJsonType), std::move(answer->body)};
}

DataAnswer refused_data_request() { return failed(fail(ErrorCode::NotAllowed, "refused")); }

}  // namespace kx::shell
