// The pure parts of running a remote command: the login-shell wrapper, the
// UTF-8 check of its streams and the rule that turns them into one text.
#pragma once

#include <string>
#include <string_view>

namespace kx::installer {

inline constexpr const char* kInvalidUtf8 = "stream did not contain valid UTF-8";

// "bash -lc '<command>'" with each single quote of the command written as
// '"'"' so that it reaches the remote shell unchanged.
std::string login_shell_command(std::string_view command);

// Strict UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The standard error as "[exit N] <stderr>" when the command failed and
// printed only there; the standard output (untrimmed) in every other case.
std::string command_output(int exit_status, std::string stdout_text, const std::string& stderr_text);

// The output without leading and trailing white space, for callers that
// compare or parse it.
std::string_view trim_output(std::string_view output);

}  // namespace kx::installer
