// Sealed blobs: every secret the console writes to disk is sealed to the
// current OS user.
//
// Version 2 (the form written): 0x02, one byte naming where the sealing key
// is kept (0x01 the Secret Service, 0x02 the key file), a 24-byte random
// nonce, then the libsodium secretbox (XSalsa20-Poly1305) of the plain bytes
// under the user's master sealing key from that source.
// Version 1 (still read): 0x01, the nonce, then the secretbox, with no record
// of the key's source. The legacy "KVX_ENC:" form is read only where a
// reader asks for it.
#pragma once

#include <cstdint>
#include <span>

#include "core/app/result.hpp"
#include "core/settings/bytes.hpp"
#include "core/settings/seal_key.hpp"

namespace kx::settings {

// Fails with "CryptProtectData: " and the cause. With Minting::refused no
// new key is made when the user's key cannot be had.
Result<Bytes> protect_secret(std::span<const std::uint8_t> plain, Minting minting = Minting::allowed);

// The legacy form is encoded with a key that every build carries, so anyone
// who can write a file can forge it: it proves nothing about who wrote it.
// Only the saved connection, which earlier versions wrote in that form, is
// read from it.
enum class LegacyForm { refused, accepted };

// Tries the key of the recorded source first, then the other one (a version
// 1 blob: the Secret Service's, then the key file's). Fails with "empty
// blob", "legacy decode: …", "unknown blob version: N" or
// "CryptUnprotectData: …"; a refused legacy blob fails with a text that
// says so.
Result<Bytes> unprotect_secret(std::span<const std::uint8_t> blob, LegacyForm legacy = LegacyForm::refused);

// True when `bytes` begin like a blob sealed under the user's key (version 1
// or 2), which only that key can open.
bool is_sealed_blob(std::span<const std::uint8_t> bytes);

}  // namespace kx::settings
