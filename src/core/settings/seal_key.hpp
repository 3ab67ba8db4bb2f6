// The current user's 32-byte master sealing key: kept in the Secret Service
// when one is reachable on the session bus, otherwise in a key file that only
// its owner can read.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>

#include "core/app/result.hpp"

namespace kx::settings {

// Owns key bytes and wipes them when it goes away.
class SealKey {
public:
    static constexpr std::size_t kSize = 32;

    SealKey() = default;
    SealKey(SealKey&& other) noexcept;
    SealKey& operator=(SealKey&& other) noexcept;
    SealKey(const SealKey&) = delete;
    SealKey& operator=(const SealKey&) = delete;
    ~SealKey();

    unsigned char* data() { return bytes_.data(); }
    const unsigned char* data() const { return bytes_.data(); }

private:
    std::array<unsigned char, kSize> bytes_{};
};

// False when libsodium cannot start; nothing can be sealed then.
bool sodium_ready();

enum class KeyUse {
    seal,    // creates the user's key when there is none yet
    unseal,  // never creates one: without a key nothing can be unsealed
};

// Order: the Secret Service's key; else the key file; else (for sealing) a
// fresh key, stored in the Secret Service if it is reachable, else in the
// key file. A key file with a looser mode or another owner is refused.
Result<SealKey> user_seal_key(KeyUse use);

std::filesystem::path key_file_path();

}  // namespace kx::settings
