// One HTTPS exchange with the monitoring server over a fresh libcurl handle,
// with the trust rules of the pinned certificate.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "core/app/result.hpp"

namespace kx::server {

inline constexpr std::chrono::seconds kRequestTimeout{15};
inline constexpr long kMaxIdleConnectionsPerHost = 5;

struct HttpRequest {
    std::string method;  // "GET", "POST" or "DELETE"
    std::string url;
    std::optional<std::string> authorization;  // value of the "Authorization" header
    std::optional<std::string> json_body;      // sent as "application/json"
};

struct HttpResponse {
    long status = 0;
    std::string body;
    // Set when the status arrived but the body could not be read completely.
    std::optional<std::string> body_error;

    bool is_success() const { return status >= 200 && status <= 299; }
};

// Sends `request`. With a pinned certificate (PEM text) it is the only trust
// anchor and host names are not compared; without one any certificate is
// accepted. Fails with the transport error text alone when no response
// arrived; callers add their stage prefix.
Result<HttpResponse> send_request(const HttpRequest& request, const std::optional<std::string>& pin);

}  // namespace kx::server
