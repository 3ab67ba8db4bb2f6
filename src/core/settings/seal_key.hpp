// The current user's 32-byte master sealing key: kept in the Secret Service
// when one is reachable on the session bus, otherwise in a key file that only
// its owner can read. Either source may be missing in a given session, so
// each sealed blob records the source of the key that sealed it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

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

// Where a key is kept; the values are the byte a sealed blob records.
enum class KeySource : std::uint8_t {
    secret_service = 0x01,
    key_file = 0x02,
};

// "the Secret Service", "the key file".
const char* key_source_name(KeySource source);

// Whether a new key may be made when the user has none that can be had.
enum class Minting {
    allowed,
    refused,  // secrets sealed earlier exist, and a new key could never open them
};

struct SourcedKey {
    KeySource source;
    SealKey key;
};

// The key to seal with, in this order: the Secret Service's; the key file's;
// else, if minting is allowed, a fresh key, stored in the Secret Service if
// it answers, else in a new key file. A locked keyring, a damaged key item
// and a key file with a looser mode or another owner are errors, never "no
// key". Calls are serialised, so concurrent first uses agree on one key.
Result<SourcedKey> sealing_key(Minting minting);

struct KeyLookup {
    std::optional<SealKey> key;
    bool refused = false;  // the source holds a key that cannot be had
    std::string reason;    // why there is no key
};

// The key that `source` holds now; never creates one.
KeyLookup lookup_key(KeySource source);

std::filesystem::path key_file_path();

}  // namespace kx::settings
