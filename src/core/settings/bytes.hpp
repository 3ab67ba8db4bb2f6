/*
 * Copies text to and from byte vectors one byte at a time, zero bytes included, with no check of
 * the encoding.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/utf8.hpp"

namespace kx::settings {

using Bytes = std::vector<std::uint8_t>;

inline Bytes to_bytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
inline std::string to_text(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

using kx::is_valid_utf8;

}  // namespace kx::settings
