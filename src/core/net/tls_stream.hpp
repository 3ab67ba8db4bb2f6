// A TLS client connection over OpenSSL, the library the HTTPS client's
// libcurl uses, read and written with blocking calls that another thread can
// interrupt at any time. The peer is judged by a certificate store (the pin's,
// as for HTTPS) or not at all; host names are never compared.
#pragma once

#include <openssl/ssl.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "core/app/unique_fd.hpp"
#include "core/util/owned.hpp"

namespace kx::net {

// Wakes every wait of the streams that share it, once and for good.
class Interrupt {
public:
    Interrupt();
    void fire();
    int fd() const { return fd_.get(); }

private:
    UniqueFd fd_;
};

class TlsStream {
public:
    using Clock = std::chrono::steady_clock;

    // Connects to `host` (a name or an address, without brackets) and makes
    // the TLS handshake, all before `deadline`. `anchors` null: any
    // certificate passes. Null when anything fails or `interrupt` fires.
    static std::unique_ptr<TlsStream> open(const std::string& host, std::uint16_t port, X509_STORE* anchors,
                                           const Interrupt& interrupt, Clock::time_point deadline);
    ~TlsStream();
    TlsStream(const TlsStream&) = delete;
    TlsStream& operator=(const TlsStream&) = delete;

    // Exactly `size` bytes, or false on a failure, the end of the stream,
    // the deadline or the interrupt.
    bool read(void* into, std::size_t size);
    bool write(const void* data, std::size_t size);
    // Later waits end at `deadline`, or never (nullopt).
    void set_deadline(std::optional<Clock::time_point> deadline) { deadline_ = deadline; }

private:
    TlsStream(UniqueFd socket, util::Owned<SSL, SSL_free> ssl, const Interrupt& interrupt, Clock::time_point deadline);
    // Waits until the socket is ready for what OpenSSL asked (`ssl_error`).
    bool wait_for(int ssl_error);

    UniqueFd socket_;
    util::Owned<SSL, SSL_free> ssl_;
    const Interrupt& interrupt_;
    std::optional<Clock::time_point> deadline_;
};

}  // namespace kx::net
