#include "installer/ssh/remote_command.hpp"

namespace kx::installer {

std::string login_shell_command(std::string_view command) {
    std::string line = "bash -lc '";
    for (char c : command) {
        if (c == '\'')
            line += "'\"'\"'";
        else
            line += c;
    }
    line += '\'';
    return line;
}

bool is_valid_utf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            if (byte == 0xE0) low = 0xA0;   // overlong
            if (byte == 0xED) high = 0x9F;  // surrogates
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            if (byte == 0xF0) low = 0x90;   // overlong
            if (byte == 0xF4) high = 0x8F;  // past U+10FFFF
        } else {
            return false;
        }
        if (i + length > text.size()) return false;
        auto second = static_cast<unsigned char>(text[i + 1]);
        if (second < low || second > high) return false;
        for (std::size_t k = 2; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        i += length;
    }
    return true;
}

std::string command_output(int exit_status, std::string stdout_text, const std::string& stderr_text) {
    if (exit_status != 0 && stdout_text.empty() && !stderr_text.empty())
        return "[exit " + std::to_string(exit_status) + "] " + stderr_text;
    return stdout_text;
}

std::string_view trim_output(std::string_view output) {
    constexpr std::string_view space = " \t\n\r\f\v";
    auto first = output.find_first_not_of(space);
    if (first == std::string_view::npos) return {};
    return output.substr(first, output.find_last_not_of(space) - first + 1);
}

}  // namespace kx::installer
