// Trust on first use for SSH host keys: each host and port's key is recorded
// in a known-hosts file (OpenSSH format, "[host]:port" entries) in the
// console's settings folder, and a later key that differs is refused.
#pragma once

#include <libssh2.h>

#include <filesystem>
#include <string>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx::installer {

// ".korvane-admin-known-hosts" in the console's settings folder.
std::filesystem::path known_hosts_file();

// Compares the session's host key (after the handshake) with the recorded
// one for `ip` and `port`, recording it when the host is new.
Status verify_host_key(LIBSSH2_SESSION* session, const std::string& ip, Port port);

}  // namespace kx::installer
