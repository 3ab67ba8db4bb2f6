#include "installer/ssh/tcp_connect.hpp"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/time.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace kx::installer {
namespace {

Result<Port> parse_port(std::string_view text) {
    unsigned value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || value > 65535)
        return fail(kInvalidSocketAddress);
    return static_cast<Port>(value);
}

Error connection_failed(int error) { return fail(std::string("Connection failed: ") + std::strerror(error)); }

timeval to_timeval(std::chrono::milliseconds ms) {
    return timeval{static_cast<time_t>(ms.count() / 1000), static_cast<suseconds_t>(ms.count() % 1000 * 1000)};
}

// Waits for a non-blocking connect to finish; returns 0 or the errno value.
int wait_connected(int fd, Deadline deadline) {
    pollfd pfd{fd, POLLOUT, 0};
    int ready = 0;
    do {
        auto left = time_left(deadline);
        if (left.count() <= 0) return ETIMEDOUT;
        ready = ::poll(&pfd, 1, static_cast<int>(left.count()));
    } while (ready < 0 && errno == EINTR);
    if (ready < 0) return errno;
    if (ready == 0) return ETIMEDOUT;
    int error = 0;
    socklen_t len = sizeof error;
    if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0) return errno;
    return error;
}

}  // namespace

std::chrono::milliseconds time_left(Deadline deadline) {
    return std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
}

Result<SocketAddress> parse_socket_address(const std::string& text) {
    // inet_pton reads a C string: text after a NUL byte would be ignored and
    // the address accepted with garbage attached.
    if (text.find('\0') != std::string::npos) return fail(kInvalidSocketAddress);
    auto colon = text.rfind(':');
    if (colon == std::string::npos) return fail(kInvalidSocketAddress);
    auto port = parse_port(std::string_view(text).substr(colon + 1));
    if (!port) return port.error();

    SocketAddress address;
    address.port = *port;
    std::string host = text.substr(0, colon);
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        address.ip = host.substr(1, host.size() - 2);
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&address.storage);
        if (::inet_pton(AF_INET6, address.ip.c_str(), &v6->sin6_addr) != 1) return fail(kInvalidSocketAddress);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(address.port);
        address.length = sizeof(sockaddr_in6);
    } else {
        address.ip = host;
        auto* v4 = reinterpret_cast<sockaddr_in*>(&address.storage);
        if (::inet_pton(AF_INET, address.ip.c_str(), &v4->sin_addr) != 1) return fail(kInvalidSocketAddress);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(address.port);
        address.length = sizeof(sockaddr_in);
    }
    return address;
}

Result<UniqueFd> connect_tcp(const SocketAddress& address, Deadline deadline, std::chrono::milliseconds io_timeout) {
    UniqueFd fd(::socket(address.storage.ss_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (fd.get() < 0) return connection_failed(errno);

    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address.storage), address.length) != 0) {
        if (errno != EINPROGRESS) return connection_failed(errno);
        if (int error = wait_connected(fd.get(), deadline); error == ETIMEDOUT)
            return fail("Connection failed: connection timed out");
        else if (error != 0)
            return connection_failed(error);
    }

    timeval io = to_timeval(io_timeout);
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &io, sizeof io) != 0 ||
        ::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &io, sizeof io) != 0)
        return connection_failed(errno);
    return fd;
}

}  // namespace kx::installer
