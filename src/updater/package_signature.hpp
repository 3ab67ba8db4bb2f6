// Ed25519 signatures over update packages (libsodium), Base64 encoded.
#pragma once

#include <sodium.h>

#include <array>
#include <string_view>

#include "core/app/result.hpp"

namespace kx::updater {

using PublicKey = std::array<unsigned char, crypto_sign_PUBLICKEYBYTES>;
using Signature = std::array<unsigned char, crypto_sign_BYTES>;

Result<PublicKey> decode_public_key(std::string_view base64);
Result<Signature> decode_signature(std::string_view base64);

// Fails unless `signature` was made over exactly `package` with the key's secret half.
Status verify_package(std::string_view package, const Signature& signature, const PublicKey& key);

}  // namespace kx::updater
