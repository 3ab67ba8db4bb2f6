#include "core/server/http_client.hpp"

namespace kx::server {

Result<HttpResponse> send_request(const HttpRequest& request, const std::optional<std::string>& pin) {
    net::HttpsRequest https{
        .method = request.method,
        .url = request.url,
        .body = request.json_body,
        .trust = pin ? net::Trust::pinned(*pin) : net::Trust::any_certificate(),
        .max_bytes = request.max_bytes,
        .time_limit = kRequestTimeout,
        .read_presented_certificate = request.read_presented_certificate,
    };
    if (request.authorization) https.headers.push_back("Authorization: " + *request.authorization);
    if (request.json_body) https.headers.push_back("Content-Type: application/json");
    return net::https_exchange(std::move(https));
}

}  // namespace kx::server
