/*
 * Listens on a loopback port and gives each accepted connection its own thread, which repeats one
 * junk line until the time limit passes, the client goes away or the object is destroyed. The
 * acceptor thread adds to connections_ and talkers_ under mutex_. The destructor raises stopping_,
 * shuts the sockets down to wake blocked calls, and joins every thread before it closes a
 * descriptor.
 */
#include "support/junk_peer.hpp"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>
#include <string_view>

namespace kx::test {

JunkPeer::JunkPeer(std::chrono::milliseconds talk_for) : talk_for_(talk_for) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener_ < 0 || ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(listener_, 64) != 0 || ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        throw std::runtime_error("cannot listen on loopback");
    // The bind asked for port 0, so the number the kernel chose is known only from getsockname.
    port_ = ntohs(address.sin_port);
    acceptor_ = std::thread([this] { accept_loop(); });
}

JunkPeer::~JunkPeer() {
    stopping_ = true;
    // Ends a blocked accept and every blocked send.
    ::shutdown(listener_, SHUT_RDWR);
    {
        std::lock_guard lock(mutex_);
        for (int fd : connections_) ::shutdown(fd, SHUT_RDWR);
    }
    // The acceptor is joined first because it appends to talkers_; after that the list is final
    // and can be walked without the lock.
    acceptor_.join();
    for (auto& talker : talkers_) talker.join();
    for (int fd : connections_) ::close(fd);
    ::close(listener_);
}

void JunkPeer::accept_loop() {
    for (;;) {
        int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0) return;
        std::lock_guard lock(mutex_);
        // A connection accepted during destruction can get the lock after the shutdown loop has
        // run, so it is closed here and gets no talker.
        if (stopping_) {
            ::close(fd);
            return;
        }
        connections_.push_back(fd);
        talkers_.emplace_back([this, fd] { talk(fd); });
    }
}

// Lines that are not an SSH version line, as fast as the client takes them,
// so its socket never runs dry.
void JunkPeer::talk(int fd) {
    constexpr std::string_view line = "this is not the banner you are waiting for\r\n";
    const auto until = std::chrono::steady_clock::now() + talk_for_;
    while (!stopping_ && std::chrono::steady_clock::now() < until) {
        if (::send(fd, line.data(), line.size(), MSG_NOSIGNAL) < 0) return;
    }
    ::shutdown(fd, SHUT_RDWR);
}

}  // namespace kx::test
