/*
 * Turns the text forms of keys, signatures and digests into fixed-size arrays, and checks
 * signatures over a package's bytes. Each decoder accepts one exact length and returns an error
 * otherwise, so the checking functions receive arrays whose size their type already settles.
 * verify_package turns the yes or no of signature_matches into a Status.
 */
#include "updater/package_signature.hpp"

#include <algorithm>
#include <string>

#include "core/util/base64.hpp"

namespace kx::updater {
namespace {

// Standard Base64 with padding, decoding to exactly N bytes.
template <std::size_t N>
Result<std::array<unsigned char, N>> decode_exact(std::string_view base64, const char* what) {
    std::array<unsigned char, N> out{};
    auto length = util::decode_base64_into(base64, out);
    // A shorter decoding would leave trailing zeros in `out`, so the length must equal N.
    if (!length || *length != N) return fail(std::string(what) + " is not Base64 of " + std::to_string(N) + " bytes");
    return out;
}

bool is_lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

}  // namespace

Result<PublicKey> decode_public_key(std::string_view base64) {
    return decode_exact<crypto_sign_PUBLICKEYBYTES>(base64, "the update public key");
}

Result<Signature> decode_signature(std::string_view base64, const char* what) {
    return decode_exact<crypto_sign_BYTES>(base64, what);
}

Result<Sha256> decode_sha256(std::string_view hex) {
    Sha256 out{};
    // sodium_hex2bin also takes uppercase digits, so is_lower_hex has to run first. A digest of 32
    // bytes needs 64 characters.
    if (hex.size() != out.size() * 2 || !std::all_of(hex.begin(), hex.end(), is_lower_hex) ||
        sodium_hex2bin(out.data(), out.size(), hex.data(), hex.size(), nullptr, nullptr, nullptr) != 0)
        return fail("the SHA-256 \"" + std::string(hex) + "\" is not 64 lowercase hexadecimal digits");
    return out;
}

Sha256 sha256_of(std::string_view bytes) {
    Sha256 digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return digest;
}

bool signature_matches(std::string_view bytes, const Signature& signature, const PublicKey& key) {
    // sodium_init returns 1 when the library is already initialised, so repeated calls pass; a
    // failed start counts as no match.
    return sodium_init() >= 0 &&
           crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                                       bytes.size(), key.data()) == 0;
}

Status verify_package(std::string_view package, const Signature& signature, const PublicKey& key) {
    if (!signature_matches(package, signature, key)) return fail("the signature does not match the package");
    return {};
}

}  // namespace kx::updater
