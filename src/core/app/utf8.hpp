#pragma once

#include <string>
#include <string_view>

namespace kx {

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

// The text with each ill-formed sequence replaced by U+FFFD, one for each
// longest broken start of a sequence; well-formed text comes back unchanged.
std::string replace_invalid_utf8(std::string_view text);

}  // namespace kx
