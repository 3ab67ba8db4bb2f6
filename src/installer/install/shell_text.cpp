/*
 * Prepares commands for the remote shell, recognises a failure in their answers and builds log
 * texts.
 */
#include "installer/install/shell_text.hpp"

#include <cctype>
#include <cstdio>

#include "installer/ssh/remote_command.hpp"

namespace kx::installer {

std::string to_lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

std::string checked_command(std::string_view command) {
    // Redirections apply from left to right: error output goes into the captured text first, then
    // normal output is dropped. The newline before the closing brace ends the command, which needs
    // no semicolon of its own.
    return "e=$( { " + std::string(command) +
           "\n} 2>&1 >/dev/null ); s=$?; [ $s -eq 0 ] && exit 0; "
           "printf '%s\\n' \"${e:-exited with status $s and no error output}\" >&2; exit $s";
}

std::optional<std::string> checked_failure(std::string_view answer) {
    if (answer.substr(0, 6) != "[exit ") return std::nullopt;
    return std::string(trim_output(answer));
}

std::string mask(std::string text, std::string_view secret) {
    if (secret.empty()) return text;
    const std::string stars(secret.size(), '*');
    // The stars are as long as the secret, so the search can resume right behind them.
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at + stars.size())) {
        text.replace(at, secret.size(), stars);
    }
    return text;
}

std::string sftp_write_text(std::string_view path, int mode) {
    char octal[8];
    std::snprintf(octal, sizeof octal, "%04o", static_cast<unsigned>(mode));
    return "sftp write " + std::string(path) + " (mode " + octal + ")";
}

}  // namespace kx::installer
