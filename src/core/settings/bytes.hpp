#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kx::settings {

using Bytes = std::vector<std::uint8_t>;

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string to_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool is_valid_utf8(std::string_view text);

}  // namespace kx::settings
