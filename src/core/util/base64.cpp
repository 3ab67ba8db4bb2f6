#include "core/util/base64.hpp"

#include <sodium.h>

namespace kx::util {

namespace {

constexpr int kVariant = sodium_base64_VARIANT_ORIGINAL;

bool is_base64_symbol(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/' ||
           c == '=';
}

// Explains why libsodium refused `text`.
std::string decode_error_text(std::string_view text, std::size_t room) {
    for (size_t offset = 0; offset < text.size(); ++offset) {
        if (!is_base64_symbol(text[offset])) {
            return "invalid byte " + std::to_string(static_cast<unsigned char>(text[offset])) + " at offset " +
                   std::to_string(offset);
        }
    }
    if (text.size() % 4 != 0) return "invalid length " + std::to_string(text.size()) + " (not a multiple of 4)";
    const std::size_t padding = text.ends_with("==") ? 2 : text.ends_with("=") ? 1 : 0;
    if (text.size() / 4 * 3 - padding > room) return "more than " + std::to_string(room) + " bytes";
    return "invalid padding or trailing bits";
}

}  // namespace

void encode_base64_into(std::span<const unsigned char> bytes, std::span<char> out) {
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), kVariant);
}

std::string encode_base64(std::string_view bytes) {
    std::string text(encoded_size(bytes.size()) + 1, '\0');
    encode_base64_into({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}, text);
    text.pop_back();  // the terminating NUL
    return text;
}

Result<std::size_t> decode_base64_into(std::string_view text, std::span<unsigned char> out) {
    size_t length = 0;
    const char* end = nullptr;
    const int rc =
        sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end, kVariant);
    if (rc != 0 || end != text.data() + text.size()) return fail(decode_error_text(text, out.size()));
    return length;
}

Result<std::string> decode_base64(std::string_view text) {
    std::string bytes(max_decoded_size(text.size()), '\0');
    auto length = decode_base64_into(text, {reinterpret_cast<unsigned char*>(bytes.data()), bytes.size()});
    if (!length) return length.error();
    bytes.resize(*length);
    return bytes;
}

}  // namespace kx::util
