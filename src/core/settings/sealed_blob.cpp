/*
 * Seals bytes under the user's key and opens them again. protect_secret writes version 2 with the
 * key that sealing_key gives; unprotect_secret sorts out the legacy text form first, then hands
 * versions 1 and 2 to open_sealed with their header length and, for version 2, the recorded key
 * source. open_sealed only looks keys up, and the secretbox's authentication tag decides whether a
 * key fits.
 */
#include "core/settings/sealed_blob.hpp"

#include <sodium.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "build_settings.hpp"
#include "core/settings/seal_key.hpp"
#include "core/util/base64.hpp"

namespace kx::settings {
namespace {

constexpr std::uint8_t kVersion1 = 0x01;
constexpr std::uint8_t kVersion2 = 0x02;
// Bytes before the nonce.
constexpr std::size_t kVersion1Prefix = 1;
constexpr std::size_t kVersion2Prefix = 2;
constexpr std::string_view kLegacyPrefix = "KVX_ENC:";
constexpr std::string_view kLegacyKey = kx::build::legacy_config_key;
static_assert(kLegacyKey.size() == 25, "KORVANE_LEGACY_CONFIG_KEY must be 25 bytes");

// A view of the same bytes, valid only as long as they are.
std::string_view as_text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Cannot match a version 1 or 2 blob, since the prefix starts with 'K' (0x4B). Prefixed bytes that
// are not UTF-8 fall through to "unknown blob version: 75".
bool is_legacy(std::span<const std::uint8_t> blob) {
    const std::string_view text = as_text(blob);
    return text.starts_with(kLegacyPrefix) && is_valid_utf8(text);
}

// "KVX_ENC:" + Base64 of the plain bytes, each XORed with the legacy key.
Result<Bytes> open_legacy(std::string_view encoded) {
    // Sized for the longest possible result, then cut to the length really decoded.
    Bytes plain(util::max_decoded_size(encoded.size()));
    auto length = util::decode_base64_into(encoded, plain);
    if (!length) return fail("legacy decode: invalid Base64 text");
    plain.resize(*length);
    // The key repeats every 25 bytes, so byte 27 is XORed with key byte 2.
    for (std::size_t i = 0; i < plain.size(); ++i)
        plain[i] ^= static_cast<std::uint8_t>(kLegacyKey[i % kLegacyKey.size()]);
    return plain;
}

KeySource other_source(KeySource source) {
    return source == KeySource::secret_service ? KeySource::key_file : KeySource::secret_service;
}

// Opens the nonce and secretbox after `prefix` bytes, trying the key of
// `recorded` first (the Secret Service's when unknown), then the other one.
Result<Bytes> open_sealed(std::span<const std::uint8_t> blob, std::size_t prefix, std::optional<KeySource> recorded) {
    // A 24-byte nonce and a 16-byte tag are the least that can follow the header: 41 bytes in all
    // for version 1 and 42 for version 2, which then hold an empty secret. Without this check the
    // size subtraction below could wrap around.
    if (blob.size() < prefix + crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)
        return fail("CryptUnprotectData: the sealed data is truncated");
    if (!sodium_ready()) return fail("CryptUnprotectData: libsodium cannot start");
    const std::uint8_t* nonce = blob.data() + prefix;
    const auto sealed = blob.subspan(prefix + crypto_secretbox_NONCEBYTES);
    const KeySource first = recorded.value_or(KeySource::secret_service);

    bool some_key_tried = false;
    std::optional<KeyLookup> recorded_lookup;  // when the recorded source had no key
    std::string refusal;
    for (KeySource source : {first, other_source(first)}) {
        KeyLookup lookup = lookup_key(source);
        if (lookup.key) {
            some_key_tried = true;
            Bytes plain(sealed.size() - crypto_secretbox_MACBYTES);
            // The tag is verified before anything is decrypted, so a wrong key gives a failure,
            // not garbage, and the loop goes on to the other source.
            if (crypto_secretbox_open_easy(plain.data(), sealed.data(), sealed.size(), nonce, lookup.key->data()) == 0)
                return plain;
            continue;
        }
        // Reported only for version 1 blobs; with a recorded source, one of the earlier returns is
        // taken.
        if (lookup.refused && refusal.empty()) refusal = lookup.reason;
        if (recorded && source == *recorded) recorded_lookup = std::move(lookup);
    }
    // No key opened the blob. Trouble with the recorded source is named first, even if the other
    // source's key was tried, because that key was not expected to fit.
    if (recorded_lookup && recorded_lookup->refused) return fail("CryptUnprotectData: " + recorded_lookup->reason);
    if (recorded_lookup)
        return fail(std::string("CryptUnprotectData: the data was sealed with the key in ") +
                    key_source_name(*recorded) + ", which cannot be had: " + recorded_lookup->reason);
    if (some_key_tried) return fail("CryptUnprotectData: the data was sealed under another key or has been altered");
    if (!refusal.empty()) return fail("CryptUnprotectData: " + refusal);
    return fail("CryptUnprotectData: no sealing key exists for this user");
}

// Compares instead of casting, so a byte such as 0x03 gives nothing rather than a KeySource that
// names no source.
std::optional<KeySource> recorded_source(std::uint8_t byte) {
    for (KeySource source : {KeySource::secret_service, KeySource::key_file})
        if (byte == static_cast<std::uint8_t>(source)) return source;
    return std::nullopt;
}

}  // namespace

Result<Bytes> protect_secret(std::span<const std::uint8_t> plain, Minting minting) {
    // sealing_key also starts libsodium, so the calls below need no check of their own.
    Result<SourcedKey> key = sealing_key(minting);
    if (!key) return fail("CryptProtectData: " + key.error_text());
    // The header takes 2 + 24 = 26 bytes and the tag 16, so a 32-byte secret becomes a 74-byte
    // blob.
    constexpr std::size_t kHeaderBytes = kVersion2Prefix + crypto_secretbox_NONCEBYTES;
    Bytes blob(kHeaderBytes + crypto_secretbox_MACBYTES + plain.size());
    blob[0] = kVersion2;
    blob[1] = static_cast<std::uint8_t>(key->source);
    std::uint8_t* nonce = blob.data() + kVersion2Prefix;
    // Each blob needs its own nonce: two secrets sealed with the same key and nonce would reveal
    // how they differ.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(blob.data() + kHeaderBytes, plain.data(), plain.size(), nonce, key->key.data());
    return blob;
}

Result<Bytes> unprotect_secret(std::span<const std::uint8_t> blob, LegacyForm legacy) {
    if (blob.empty()) return fail("empty blob");
    if (is_legacy(blob)) {
        if (legacy == LegacyForm::refused) return fail("the legacy \"KVX_ENC:\" form is not accepted for this item");
        return open_legacy(as_text(blob).substr(kLegacyPrefix.size()));
    }
    if (blob[0] == kVersion1) return open_sealed(blob, kVersion1Prefix, std::nullopt);
    if (blob[0] != kVersion2) return fail("unknown blob version: " + std::to_string(blob[0]));
    // A lone 0x02 byte must stop here, before blob[1] is read.
    if (blob.size() < kVersion2Prefix) return fail("CryptUnprotectData: the sealed data is truncated");
    const std::optional<KeySource> source = recorded_source(blob[1]);
    if (!source) return fail("CryptUnprotectData: unknown key source: " + std::to_string(blob[1]));
    return open_sealed(blob, kVersion2Prefix, source);
}

// Judges by the first byte alone, so a truncated or altered blob still counts as sealed, while
// JSON starting with '{' (0x7B) does not.
bool is_sealed_blob(std::span<const std::uint8_t> bytes) {
    return !bytes.empty() && (bytes[0] == kVersion1 || bytes[0] == kVersion2);
}

}  // namespace kx::settings
