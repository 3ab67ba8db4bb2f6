// The pure parts of running a remote command: the login-shell wrapper, the
// UTF-8 check of its streams and the rule that turns them into one text.
#pragma once

#include <string>
#include <string_view>

#include "core/app/utf8.hpp"

namespace kx::installer {

inline constexpr const char* kInvalidUtf8 = "stream did not contain valid UTF-8";

// The text in single quotes for a POSIX shell, each single quote inside
// written as '"'"' so that it arrives unchanged.
std::string shell_quote(std::string_view text);

// "bash -lc '<command>'", the command quoted as above.
std::string login_shell_command(std::string_view command);

using kx::is_valid_utf8;

// The standard error as "[exit N] <stderr>" when the command failed and
// printed only there; the standard output (untrimmed) in every other case.
std::string command_output(int exit_status, std::string stdout_text, const std::string& stderr_text);

// The output without leading and trailing white space, for callers that
// compare or parse it.
std::string_view trim_output(std::string_view output);

}  // namespace kx::installer
