// The TCP stage of an SSH connection: a literal IP socket address (no name
// resolution) and a connect bounded by a deadline.
#pragma once

#include <sys/socket.h>

#include <chrono>
#include <string>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"
#include "installer/ssh/libssh2_handles.hpp"

namespace kx::installer {

struct SocketAddress {
    sockaddr_storage storage{};
    socklen_t length = 0;
    std::string ip;  // the address alone, without brackets or port
    Port port = 0;
};

inline constexpr const char* kInvalidSocketAddress = "invalid socket address syntax";

// Parses "a.b.c.d:port" or "[ipv6]:port"; anything else, host names included,
// fails with "invalid socket address syntax".
Result<SocketAddress> parse_socket_address(const std::string& text);

using Deadline = std::chrono::steady_clock::time_point;

// What is left of `deadline`, rounded up to whole milliseconds; zero or less
// once it has passed.
std::chrono::milliseconds time_left(Deadline deadline);

// Connects before `deadline` and gives the socket `io_timeout` for every
// receive and send. The socket stays non-blocking, so every later wait on it
// is a poll that its caller bounds. Fails with "Connection failed: " and the
// system's text.
Result<UniqueFd> connect_tcp(const SocketAddress& address, Deadline deadline, std::chrono::milliseconds io_timeout);

}  // namespace kx::installer
