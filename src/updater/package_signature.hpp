// Ed25519 signatures (libsodium), Base64 encoded, and the SHA-256 digests
// that name a package's bytes.
#pragma once

#include <sodium.h>

#include <array>
#include <string>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::updater {

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;
using Signature = std::array<unsigned char, crypto_sign_BYTES>;
using Sha256 = std::array<unsigned char, crypto_hash_sha256_BYTES>;

Result<PublicKey> decode_public_key(std::string_view base64);
// `what` names the signature in the error, e.g. "the package signature".
Result<Signature> decode_signature(std::string_view base64, const char* what = "the package signature");
// Exactly 64 lowercase hexadecimal digits.
Result<Sha256> decode_sha256(std::string_view hex);

Sha256 sha256_of(std::string_view bytes);

// True when `signature` was made over exactly `bytes` with the key's secret half.
bool signature_matches(std::string_view bytes, const Signature& signature, const PublicKey& key);

// Fails unless `signature` was made over exactly `package` with the key's secret half.
Status verify_package(std::string_view package, const Signature& signature, const PublicKey& key);

}  // namespace kx::updater
