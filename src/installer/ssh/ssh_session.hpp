// One authenticated SSH session to the machine being provisioned, and the
// commands run on it one at a time.
#pragma once

#include <memory>
#include <string>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx::installer {

// The five arguments of the installer commands.
struct SshTarget {
    std::string host;  // IPv4, or IPv6 in square brackets
    Port port = 22;
    std::string username;
    std::string password;     // password, or the key's passphrase
    std::string private_key;  // key text or key file path; empty for password auth
};

class SshSession;  // defined by the implementation; all calls on it are serialised

Result<std::shared_ptr<SshSession>> connect_ssh(const SshTarget& target);

// Runs `command` through "bash -lc '…'" and returns its output text.
Result<std::string> run_remote(SshSession& session, const std::string& command);

// Creates or replaces a remote file over SFTP with the given mode from the
// first byte on.
Status write_remote_file(SshSession& session, const std::string& path, const std::string& content, int mode);

}  // namespace kx::installer
