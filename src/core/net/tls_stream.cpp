#include "core/net/tls_stream.hpp"

#include <arpa/inet.h>
#include <netdb.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <openssl/err.h>

#include <cerrno>

namespace kx::net {

namespace {

using Clock = TlsStream::Clock;

// poll's timeout until `deadline`: -1 for none.
int timeout_until(std::optional<Clock::time_point> deadline) {
    if (!deadline) return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(std::min<long long>(left, 60'000)) : 0;
}

// Waits for `events` on `fd`; false on the interrupt, the deadline or an error.
bool wait_ready(int fd, short events, const Interrupt& interrupt, std::optional<Clock::time_point> deadline) {
    for (;;) {
        pollfd fds[2] = {{fd, events, 0}, {interrupt.fd(), POLLIN, 0}};
        const int timeout = timeout_until(deadline);
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0 && errno == EINTR) continue;
        if (ready < 0 || fds[1].revents != 0) return false;
        if (fds[0].revents != 0) return true;
        if (deadline && Clock::now() >= *deadline) return false;
    }
}

// A connected non-blocking socket to one of `host`'s addresses.
UniqueFd connect_to(const std::string& host, std::uint16_t port, const Interrupt& interrupt,
                    Clock::time_point deadline) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return UniqueFd();
    util::Owned<addrinfo, ::freeaddrinfo> addresses(found);
    for (const addrinfo* address = addresses.get(); address; address = address->ai_next) {
        UniqueFd fd(
            ::socket(address->ai_family, address->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address->ai_protocol));
        if (!fd) continue;
        if (::connect(fd.get(), address->ai_addr, address->ai_addrlen) == 0) return fd;
        if (errno != EINPROGRESS) continue;
        if (!wait_ready(fd.get(), POLLOUT, interrupt, deadline)) return UniqueFd();  // no time for another
        int error = 0;
        socklen_t length = sizeof error;
        if (::getsockopt(fd.get(), SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0) return fd;
    }
    return UniqueFd();
}

bool is_address(const std::string& host) {
    unsigned char bytes[16];
    return ::inet_pton(AF_INET, host.c_str(), bytes) == 1 || ::inet_pton(AF_INET6, host.c_str(), bytes) == 1;
}

}  // namespace

Interrupt::Interrupt() : fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void Interrupt::fire() {
    const std::uint64_t one = 1;
    static_cast<void>(::write(fd_.get(), &one, sizeof one));  // stays readable: it is never read
}

TlsStream::TlsStream(UniqueFd socket, util::Owned<SSL, SSL_free> ssl, const Interrupt& interrupt,
                     Clock::time_point deadline)
    : socket_(std::move(socket)), ssl_(std::move(ssl)), interrupt_(interrupt), deadline_(deadline) {}

TlsStream::~TlsStream() {
    // One close_notify, without waiting for the peer's.
    SSL_shutdown(ssl_.get());
    ERR_clear_error();
}

std::unique_ptr<TlsStream> TlsStream::open(const std::string& host, std::uint16_t port, X509_STORE* anchors,
                                           const Interrupt& interrupt, Clock::time_point deadline) {
    if (interrupt.fd() < 0) return nullptr;
    UniqueFd socket = connect_to(host, port, interrupt, deadline);
    if (!socket) return nullptr;
    util::Owned<SSL_CTX, SSL_CTX_free> context(SSL_CTX_new(TLS_client_method()));
    if (!context || SSL_CTX_set_min_proto_version(context.get(), TLS1_2_VERSION) != 1) return nullptr;
    if (anchors) {
        SSL_CTX_set1_cert_store(context.get(), anchors);
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_PEER, nullptr);
    } else {
        SSL_CTX_set_verify(context.get(), SSL_VERIFY_NONE, nullptr);
    }
    util::Owned<SSL, SSL_free> ssl(SSL_new(context.get()));  // holds its own reference to the context
    if (!ssl || SSL_set_fd(ssl.get(), socket.get()) != 1) return nullptr;
    if (!is_address(host)) SSL_set_tlsext_host_name(ssl.get(), host.c_str());
    std::unique_ptr<TlsStream> stream(new TlsStream(std::move(socket), std::move(ssl), interrupt, deadline));
    for (;;) {
        const int done = SSL_connect(stream->ssl_.get());
        if (done == 1) return stream;
        if (!stream->wait_for(SSL_get_error(stream->ssl_.get(), done))) {
            ERR_clear_error();
            return nullptr;
        }
    }
}

bool TlsStream::wait_for(int ssl_error) {
    if (ssl_error == SSL_ERROR_WANT_READ) return wait_ready(socket_.get(), POLLIN, interrupt_, deadline_);
    if (ssl_error == SSL_ERROR_WANT_WRITE) return wait_ready(socket_.get(), POLLOUT, interrupt_, deadline_);
    return false;
}

bool TlsStream::read(void* into, std::size_t size) {
    auto* bytes = static_cast<unsigned char*>(into);
    while (size > 0) {
        std::size_t got = 0;
        const int done = SSL_read_ex(ssl_.get(), bytes, size, &got);
        if (done == 1) {
            bytes += got;
            size -= got;
        } else if (!wait_for(SSL_get_error(ssl_.get(), done))) {
            ERR_clear_error();
            return false;
        }
    }
    return true;
}

bool TlsStream::write(const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    while (size > 0) {
        std::size_t put = 0;
        const int done = SSL_write_ex(ssl_.get(), bytes, size, &put);
        if (done == 1) {
            bytes += put;
            size -= put;
        } else if (!wait_for(SSL_get_error(ssl_.get(), done))) {
            ERR_clear_error();
            return false;
        }
    }
    return true;
}

}  // namespace kx::net
