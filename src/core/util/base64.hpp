// Standard Base64 (RFC 4648 alphabet, canonical "=" padding): the one encoder
// and decoder of the program.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::util {

std::string encode_base64(std::string_view bytes);

// The length of the text for `size` bytes, and the room encode_base64_into
// needs (one more, for the terminating NUL).
constexpr std::size_t encoded_size(std::size_t size) { return (size + 2) / 3 * 4; }
// Writes the text and a NUL into `out` (at least encoded_size + 1 long), for
// secrets kept in wiped memory.
void encode_base64_into(std::span<const unsigned char> bytes, std::span<char> out);

// Fails with the decoder's error text (without any stage prefix).
Result<std::string> decode_base64(std::string_view text);

// Decodes into `out` (for secrets kept in wiped memory, or values of a fixed
// size) and answers the number of bytes written; fails like decode_base64,
// and when the bytes do not fit.
Result<std::size_t> decode_base64_into(std::string_view text, std::span<unsigned char> out);

// The number of bytes `text` may decode to at most.
constexpr std::size_t max_decoded_size(std::size_t text_size) { return text_size / 4 * 3 + 3; }

}  // namespace kx::util
