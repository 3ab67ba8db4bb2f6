#include "core/settings/sealed_blob.hpp"

#include <sodium.h>

#include <algorithm>
#include <string>
#include <string_view>

#include "build_settings.hpp"
#include "core/settings/seal_key.hpp"

namespace kx::settings {
namespace {

constexpr std::uint8_t kVersion1 = 0x01;
constexpr std::size_t kHeaderBytes = 1 + crypto_secretbox_NONCEBYTES;
constexpr std::string_view kLegacyPrefix = "KVX_ENC:";
constexpr std::string_view kLegacyKey = kx::build::legacy_config_key;
static_assert(kLegacyKey.size() == 25, "KORVANE_LEGACY_CONFIG_KEY must be 25 bytes");

std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool is_legacy(std::span<const std::uint8_t> blob) {
    const std::string_view text = as_text(blob);
    return text.starts_with(kLegacyPrefix) && is_valid_utf8(text);
}

// "KVX_ENC:" + Base64 of the plain bytes, each XORed with the legacy key.
Result<Bytes> open_legacy(std::string_view encoded) {
    Bytes plain(encoded.size() / 4 * 3 + 3);
    std::size_t length = 0;
    if (sodium_base642bin(plain.data(), plain.size(), encoded.data(), encoded.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
        return fail("legacy decode: invalid Base64 text");
    plain.resize(length);
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] ^= static_cast<std::uint8_t>(kLegacyKey[i % kLegacyKey.size()]);
    return plain;
}

Result<Bytes> open_version1(std::span<const std::uint8_t> blob) {
    if (blob.size() < kHeaderBytes + crypto_secretbox_MACBYTES)
        return fail("CryptUnprotectData: the sealed data is truncated");
    Result<SealKey> key = user_seal_key(KeyUse::unseal);
    if (!key) return fail("CryptUnprotectData: " + key.error_text());
    const auto sealed = blob.subspan(kHeaderBytes);
    Bytes plain(sealed.size() - crypto_secretbox_MACBYTES);
    if (crypto_secretbox_open_easy(plain.data(), sealed.data(), sealed.size(), blob.data() + 1, key->data()) != 0)
        return fail("CryptUnprotectData: the data was sealed under another key or has been altered");
    return plain;
}

}  // namespace

Result<Bytes> protect_secret(std::span<const std::uint8_t> plain) {
    Result<SealKey> key = user_seal_key(KeyUse::seal);
    if (!key) return fail("CryptProtectData: " + key.error_text());
    Bytes blob(kHeaderBytes + crypto_secretbox_MACBYTES + plain.size());
    blob[0] = kVersion1;
    randombytes_buf(blob.data() + 1, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(blob.data() + kHeaderBytes, plain.data(), plain.size(), blob.data() + 1, key->data());
    return blob;
}

Result<Bytes> unprotect_secret(std::span<const std::uint8_t> blob) {
    if (blob.empty()) return fail("empty blob");
    if (is_legacy(blob)) return open_legacy(as_text(blob).substr(kLegacyPrefix.size()));
    if (blob[0] != kVersion1) return fail("unknown blob version: " + std::to_string(blob[0]));
    return open_version1(blob);
}

}  // namespace kx::settings
