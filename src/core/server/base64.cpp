/*
 * Wraps libsodium's Base64 functions for strings and, when decoding fails, scans the text again to
 * say why.
 */
#include "core/server/base64.hpp"

#include <sodium.h>

namespace kx::server {

namespace {

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

bool is_base64_symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// Explains why libsodium refused `text`.
std::string decode_error_text(std::string_view text) {
    // The first foreign byte is named before the length is judged: "QUJD*" gives byte 42 at offset
    // 4, not a length of 5.
    for (size_t offset = 0; offset < text.size(); ++offset) {
        if (!is_base64_symbol(text[offset])) {
            return "invalid byte " + std::to_string(static_cast<unsigned char>(text[offset])) + " at offset " +
                   std::to_string(offset);
        }
    }
    if (text.size() % 4 != 0) return "invalid length " + std::to_string(text.size()) + " (not a multiple of 4)";
    // Reached by "QR==", for example: symbols and length are fine, but R leaves non-zero bits
    // after the single byte.
    return "invalid padding or trailing bits";
}

}  // namespace

std::string encode_base64(std::string_view bytes) {
    // The macro counts the terminating NUL: 3 bytes need 5 characters, of which 4 remain.
    std::string text(sodium_base64_ENCODED_LEN(bytes.size(), kVariant), '\0');
    sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(),
                      kVariant);
    text.pop_back();  // the terminating NUL
    return text;
}

Result<std::string> decode_base64(std::string_view text) {
    std::string bytes(text.size() / 4 * 3 + 3, '\0');
    size_t length = 0;
    const char* end = nullptr;
    int rc = sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(), text.size(),
                               nullptr, &length, &end, kVariant);
    // Given an end pointer, libsodium can return 0 after stopping early, so the end must be
    // compared too.
    if (rc != 0 || end != text.data() + text.size()) return fail(decode_error_text(text));
    bytes.resize(length);
    return bytes;
}

}  // namespace kx::server
