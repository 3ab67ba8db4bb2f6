// One HTTPS exchange with the monitoring server: the server's conventions
// (time limit, bearer header, JSON bodies, the pinned certificate) on top of
// the program's HTTPS client.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>

#include "core/app/result.hpp"
#include "core/net/https.hpp"

namespace kx::server {

inline constexpr std::chrono::seconds kRequestTimeout{15};
// Answers are held in memory whole: downloaded files up to this size; JSON
// answers up to kMaxJsonAnswerBytes and images up to kMaxImageBytes, since
// those cross to the page as well.
inline constexpr std::size_t kMaxAnswerBytes = std::size_t{256} << 20;
inline constexpr std::size_t kMaxImageBytes = std::size_t{16} << 20;

struct HttpRequest {
    std::string method;  // "GET", "POST" or "DELETE"
    std::string url;
    std::optional<std::string> authorization;  // value of the "Authorization" header
    std::optional<std::string> json_body;      // sent as "application/json"
    std::size_t max_bytes = kMaxAnswerBytes;   // a larger answer body is refused
    bool read_presented_certificate = false;   // see net::HttpsRequest
};

using HttpResponse = net::HttpsResponse;

// Sends `request`. With a pinned certificate (PEM text) it is the only trust
// anchor and host names are not compared; without one any certificate is
// accepted. Fails with the client's or the transport's error text alone when
// no response arrived; callers add their stage prefix.
Result<HttpResponse> send_request(const HttpRequest& request, const std::optional<std::string>& pin);

}  // namespace kx::server
