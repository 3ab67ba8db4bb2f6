// One authenticated SSH session to the machine being provisioned, and the
// commands run on it one at a time.
#pragma once

#include <chrono>
#include <cstddef>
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

// Connecting, the SSH handshake and the authentication together end after
// this long, whatever the host sends or keeps back meanwhile.
inline constexpr std::chrono::milliseconds kSetupLimit{15'000};
// Each remote command of a check ends after this long.
inline constexpr std::chrono::milliseconds kCheckCommandLimit{15'000};
// Each remote command of an installation: long enough for a package upgrade
// of several minutes.
inline constexpr std::chrono::milliseconds kInstallCommandLimit{1'800'000};

// Standard output and standard error of one command together are read into
// memory up to this size; a command that prints more fails.
inline constexpr std::size_t kOutputLimit = 16 * 1024 * 1024;
inline constexpr const char* kOutputTooLarge = "remote command output exceeded the limit of 16 MiB";

// Opens a session within `setup_limit` for all its stages together; its
// commands then each get `command_limit`. A set-up that runs out of time
// fails with the stage's prefix and "[Session(-9)] Timed out waiting on
// socket", or "Connection failed: connection timed out" before the TCP
// connection stands.
Result<std::shared_ptr<SshSession>> connect_ssh(const SshTarget& target,
                                                std::chrono::milliseconds command_limit = kCheckCommandLimit,
                                                std::chrono::milliseconds setup_limit = kSetupLimit);

// Runs `command` through "bash -lc '…'" and returns its output text. The
// command fails when it outlasts the session's command limit or prints more
// than kOutputLimit.
Result<std::string> run_remote(SshSession& session, const std::string& command);

// Creates or replaces a remote file over SFTP with the given mode from the
// first byte on. An old entry at `path` is removed, never followed: a
// symbolic link there is replaced, not written through.
Status write_remote_file(SshSession& session, const std::string& path, const std::string& content, int mode);

}  // namespace kx::installer
