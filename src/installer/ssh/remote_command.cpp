/*
 * Quotes commands for a remote login shell and reduces what they print to one text.
 */
#include "installer/ssh/remote_command.hpp"

namespace kx::installer {

std::string shell_quote(std::string_view text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'')
            quoted += "'\"'\"'";
        else
            quoted += c;
    }
    return quoted + "'";
}

std::string login_shell_command(std::string_view command) { return "bash -lc " + shell_quote(command); }

std::string command_output(int exit_status, std::string stdout_text, const std::string& stderr_text) {
    // Exit 2 with only "denied" on standard error gives "[exit 2] denied"; once standard output
    // holds anything, the error text is dropped.
    if (exit_status != 0 && stdout_text.empty() && !stderr_text.empty())
        return "[exit " + std::to_string(exit_status) + "] " + stderr_text;
    return stdout_text;
}

std::string_view trim_output(std::string_view output) {
    constexpr std::string_view space = " \t\n\r\f\v";
    auto first = output.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    // The result is a view into the caller's text, which must outlive it.
    return output.substr(first, output.find_last_not_of(space) - first + 1);
}

}  // namespace kx::installer
