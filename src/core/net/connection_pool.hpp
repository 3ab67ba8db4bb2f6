// Kept libcurl handles per server, so that one session's calls to the same
// server reuse the open connection (and, for a new connection, the TLS
// session) instead of a TCP and TLS handshake each. A handle is kept for one
// server and one trust rule only: a call with another rule (a changed pin)
// drops what was kept for that server, and every new connection checks the
// certificate again. Safe to use from several threads at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/net/curl_handle.hpp"

namespace kx::net {

struct Trust;

// At most this many idle handles per server, and servers kept.
inline constexpr std::size_t kMaxKeptHandlesPerServer = 4;
inline constexpr std::size_t kMaxKeptServers = 8;

struct SslSessionCache;

// An easy handle lent for one exchange. It goes back to its server's pool
// when released, unless the pool was dropped or changed its trust meanwhile.
class LentHandle {
public:
    LentHandle() = default;
    LentHandle(LentHandle&&) noexcept = default;
    LentHandle& operator=(LentHandle&&) = delete;
    ~LentHandle() { give_back(); }

    CURL* get() const { return curl_.get(); }
    explicit operator bool() const { return curl_ != nullptr; }
    // The handle is freed after its exchange instead of going back: one
    // whose connection the exchange took over (CURLOPT_CONNECT_ONLY).
    void keep_out_of_pool() { server_.clear(); }

private:
    friend LentHandle lend_handle(const std::string& url, const Trust& trust);
    void give_back();

    std::string server_{};
    std::uint64_t pool_id_ = 0;
    // Declared before the handle: the cache must outlive every handle attached to it.
    std::shared_ptr<SslSessionCache> sessions_{};
    CurlPtr curl_{};
};

// A handle for an exchange with `url` under `trust`: a kept one of the same
// server and trust, reset to defaults, else a new one. Empty when libcurl
// cannot make one. An address that is not understood gets a handle of its
// own, never kept.
LentHandle lend_handle(const std::string& url, const Trust& trust);

// Closes every kept connection and forgets every TLS session: the next call
// to any server makes a new connection. Handles lent at the time are closed
// when they come back.
void drop_connections();

}  // namespace kx::net
