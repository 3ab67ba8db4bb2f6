// Sealed blobs: every secret the console writes to disk is sealed to the
// current OS user.
//
// Version 1 (the only form written): 0x01, a 24-byte random nonce, then the
// libsodium secretbox (XSalsa20-Poly1305) of the plain bytes under the user's
// master sealing key. The legacy "KVX_ENC:" form is still read.
#pragma once

#include <cstdint>
#include <span>

#include "core/app/result.hpp"
#include "core/settings/bytes.hpp"

namespace kx::settings {

// Fails with "CryptProtectData: " and the cause.
Result<Bytes> protect_secret(std::span<const std::uint8_t> plain);

// Fails with "empty blob", "legacy decode: …", "unknown blob version: N" or
// "CryptUnprotectData: …".
Result<Bytes> unprotect_secret(std::span<const std::uint8_t> blob);

}  // namespace kx::settings
