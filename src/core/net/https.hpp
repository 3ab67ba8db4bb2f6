// One HTTPS exchange over a libcurl handle kept per server (see
// connection_pool.hpp): the client of every caller in the program (server
// calls, the assistant relay, the release manifest, the self-updater). The
// trust rules, the limits and the shared part of the error texts live here;
// each caller adds its own stage prefixes and status texts.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/result.hpp"
#include "core/net/connection_pool.hpp"
#include "core/net/curl_handle.hpp"
#include "core/net/pinned_certificate.hpp"

namespace kx::net {

// Which server certificates an exchange accepts.
struct Trust {
    enum class Kind {
        Pinned,          // the pin is the only trust anchor; host names are not compared
        AnyCertificate,  // no pin yet: the peer is not verified
        Standard,        // the system store (or a test site's own anchor alone), host name verified
    };
    Kind kind = Kind::Standard;
    std::string anchor_pem{};  // Pinned: the pin; Standard: empty for the system store

    static Trust pinned(std::string pem) { return {Kind::Pinned, std::move(pem)}; }
    static Trust any_certificate() { return {Kind::AnyCertificate, {}}; }
    static Trust standard(std::string test_anchor_pem = {}) { return {Kind::Standard, std::move(test_anchor_pem)}; }
};

// Every exchange gives up on a connection that is not made within this time,
// and on a transfer slower than 1 byte per second for kStallTimeout.
inline constexpr std::chrono::seconds kConnectTimeout{30};
inline constexpr std::chrono::seconds kStallTimeout{60};
inline constexpr long kMaxIdleConnections = 5;
inline constexpr long kMaxRedirects = 10;

struct HttpsRequest {
    std::string method = "GET";
    std::string url{};
    std::vector<std::string> headers{};  // "Name: value"
    std::optional<std::string> body{};
    Trust trust{};
    std::size_t max_bytes = 0;  // a larger answer is refused
    // The whole exchange; none for a download that may take long, which is
    // then bounded by the connect and stall limits.
    std::optional<std::chrono::seconds> time_limit{};
    bool follow_redirects = false;  // to https:// addresses only, at most kMaxRedirects
    bool allow_plain_http = false;  // the caller has checked that an http:// address is loopback
    // Made over a new connection with a full handshake (no kept connection,
    // no resumed TLS session), whose leaf certificate the response carries.
    bool read_presented_certificate = false;
    // Only the connection and its TLS handshake: no request is sent, and the
    // response has status 0. The handle is never kept for another exchange.
    bool connect_only = false;
    // Called once the final status is known, with the announced length when
    // the server sent one. An error stops the transfer and becomes the body error.
    std::function<Status(long status, std::optional<std::uint64_t> announced)> on_head{};
    std::function<void(std::size_t)> on_chunk{};
};

struct HttpsResponse {
    long status = 0;
    std::string body;
    // Set (and the body emptied) when the status arrived but the body did not
    // arrive completely, or was larger than allowed.
    std::optional<std::string> body_error;
    // With read_presented_certificate: the PEM text of the leaf certificate
    // the server presented; none when libcurl could not read it.
    std::optional<std::string> presented_certificate;
    // The answer's Content-Type header, when it gave one.
    std::optional<std::string> content_type;

    bool is_success() const { return status >= 200 && status <= 299; }
};

// A prepared exchange: building it and performing it are separate stages so
// that callers can name each with its own prefix.
class HttpsClient {
public:
    // Fails with the client's error text: no handle, an unusable pin, an
    // option libcurl refused.
    static Result<HttpsClient> build(HttpsRequest request);

    // Fails with the transport error text alone when no status arrived.
    Result<HttpsResponse> perform();

private:
    HttpsClient(LentHandle curl, CurlHeaders headers, X509StorePtr anchor, HttpsRequest request)
        : headers_(std::move(headers)),
          anchor_(std::move(anchor)),
          curl_(std::move(curl)),
          request_(std::move(request)) {}

    // Declared after the header list and the pin's store it points to: reset
    // and given back before they are freed.
    CurlHeaders headers_;
    X509StorePtr anchor_;
    LentHandle curl_;
    HttpsRequest request_;
};

// Builds and performs in one step, for callers whose stages fail alike.
Result<HttpsResponse> https_exchange(HttpsRequest request);

}  // namespace kx::net
