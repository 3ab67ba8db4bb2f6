// Text helpers of the installation run: quoting for the remote shell, and telling a failed must-succeed command from a
// good one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "installer/ssh/remote_command.hpp"  // shell_quote

namespace kx::installer {

std::string to_lower(std::string_view text);

// Wraps `command` so that its standard output is discarded and, when it exits
// non-zero, its error output (or a note that there was none) reaches the
// session's error stream. The session then answers "" on success and
// "[exit N] …" on failure.
std::string checked_command(std::string_view command);

// The failure text of a checked command's answer, if it failed.
std::optional<std::string> checked_failure(std::string_view answer);

// `text` with every occurrence of `secret` replaced by asterisks.
std::string mask(std::string text, std::string_view secret);

// How a file transfer appears in a "CMD: " log.
std::string sftp_write_text(std::string_view path, int mode);

}  // namespace kx::installer
