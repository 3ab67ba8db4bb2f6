/*
 * Obtains the master key that seals the user's secrets, and wipes every copy a SealKey has held.
 * sealing_key asks the Secret Service, then the key file, and mints a key only when neither gave
 * one and neither refused; lookup_key asks a single source and never creates. Answers pass through
 * KeyLookup, which keeps "refused" (a key may exist but cannot be had) apart from plain absence,
 * because taking the first for the second would lead to a second key. A new key file is written
 * and then read back, so the key returned is the one on disk.
 */
#include "core/settings/seal_key.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>

#include "core/settings/paths.hpp"
#include "core/settings/private_files.hpp"
#include "core/settings/secret_service.hpp"

namespace kx::settings {
namespace {

// Key buffers are handed to libsodium without a length, so a smaller kSize would make it read or
// write past their end.
static_assert(SealKey::kSize == crypto_secretbox_KEYBYTES);

// Keeps the permission, set-id and sticky bits and drops the file type: a st_mode of 0100644 gives
// "0644".
std::string octal_mode(mode_t mode) {
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Checks that an open key file is a regular file of ours that no one else can
// read or write, then reads its key.
Result<SealKey> read_key_file(int fd, const std::string& shown) {
    // Every check looks at the open descriptor, not the path, so the file inspected is the file
    // read even if the path is replaced meanwhile.
    struct stat info {};
    if (::fstat(fd, &info) != 0) return fail("cannot inspect key file " + shown + ": " + system_error_text(errno));
    if (!S_ISREG(info.st_mode)) return fail("key file " + shown + " is not a regular file");
    if (info.st_uid != ::geteuid())
        return fail("key file " + shown + " belongs to another user (uid " + std::to_string(info.st_uid) + ")");
    // Any right of the group or others refuses the file: 0640 & 077 leaves 040, while 0600 leaves
    // 0.
    if ((info.st_mode & 077) != 0)
        return fail("key file " + shown + " is open to other users (mode " + octal_mode(info.st_mode) +
                    "); it must be readable by its owner only (mode 0600)");
    Result<Bytes> bytes = read_all(fd);
    if (!bytes) return fail("cannot read key file " + shown + ": " + bytes.error_text());
    // The length is judged before the copy but acted on after the wipe, so the buffer is cleared
    // on both outcomes.
    const bool whole = bytes->size() == SealKey::kSize;
    SealKey key;
    if (whole) std::memcpy(key.data(), bytes->data(), SealKey::kSize);
    sodium_memzero(bytes->data(), bytes->size());
    if (!whole) return fail("key file " + shown + " does not hold a " + std::to_string(SealKey::kSize) + "-byte key");
    return key;
}

// The key file's key; nothing when there is no key file.
Result<std::optional<SealKey>> load_key_file() {
    const auto path = key_file_path();
    // O_NOFOLLOW makes a symbolic link fail with ELOOP. O_NONBLOCK keeps the open from waiting for
    // a writer if the path is a FIFO, which read_key_file then refuses.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
    if (!fd) {
        const int code = errno;
        // Only ENOENT means "no key". Any other failure is an error, which lookup_key turns into a
        // refusal, so no key is minted beside a file that merely failed to open.
        if (code == ENOENT) return std::optional<SealKey>();
        if (code == ELOOP) return fail("key file " + path.string() + " is a symbolic link");
        return fail("cannot open key file " + path.string() + ": " + system_error_text(code));
    }
    Result<SealKey> key = read_key_file(fd.get(), path.string());
    if (!key) return key.error();
    return std::optional<SealKey>(std::move(key).value());
}

// Writes a fresh key file unless one appeared meanwhile, then answers the key
// the file holds, so concurrent first runs agree on one key.
Result<SealKey> create_key_file(const SealKey& fresh) {
    const auto path = key_file_path();
    if (Status dir = make_private_dir(path.parent_path()); !dir)
        return fail("cannot create folder " + path.parent_path().string() + ": " + dir.error_text());
    // Existing::keep leaves a file that another process put there first. The outcome is not acted
    // on yet: whatever key the file now holds is the answer, and it may differ from `fresh`.
    const Status written = write_private_file(path, {fresh.data(), SealKey::kSize}, Existing::keep);
    Result<std::optional<SealKey>> stored = load_key_file();
    if (!stored) return stored.error();
    if (!stored->has_value())
        return fail("cannot create key file " + path.string() + ": " +
                    (written ? std::string("it vanished after writing") : written.error_text()));
    return std::move(**stored);
}

constexpr const char* kNoKeyFileText = "there is no key file";

// Folds the five service states into a key, a refusal or neither. An unreachable service only
// gives a reason, so the key file gets its turn.
KeyLookup as_lookup(ServiceKey service) {
    KeyLookup lookup;
    switch (service.state) {
        case ServiceKey::State::found:
            lookup.key = std::move(service.key);
            break;
        case ServiceKey::State::absent:
            lookup.reason = "the Secret Service holds no sealing key";
            break;
        case ServiceKey::State::unreachable:
            lookup.reason = std::move(service.reason);
            break;
        case ServiceKey::State::locked:
        case ServiceKey::State::damaged:
            lookup.refused = true;
            lookup.reason = std::move(service.reason);
            break;
    }
    return lookup;
}

}  // namespace

// Moving an array copies it, so the source is wiped to leave one copy. A moved-from key is all
// zeros, and nothing marks it as empty.
SealKey::SealKey(SealKey&& other) noexcept : bytes_(other.bytes_) { sodium_memzero(other.data(), kSize); }

SealKey& SealKey::operator=(SealKey&& other) noexcept {
    // On self-assignment the wipe would erase the only copy.
    if (this != &other) {
        bytes_ = other.bytes_;
        sodium_memzero(other.data(), kSize);
    }
    return *this;
}

SealKey::~SealKey() { sodium_memzero(data(), kSize); }

bool sodium_ready() {
    // sodium_init gives 0 at first start, 1 when already started and -1 on failure. The static
    // keeps the first answer, a failure included, for the life of the process.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::filesystem::path key_file_path() { return key_dir() / "seal.key"; }

const char* key_source_name(KeySource source) {
    return source == KeySource::secret_service ? "the Secret Service" : "the key file";
}

KeyLookup lookup_key(KeySource source) {
    KeyLookup lookup;
    if (source == KeySource::secret_service) {
        lookup = as_lookup(lookup_service_key());
    } else if (Result<std::optional<SealKey>> file = load_key_file(); !file) {
        lookup.refused = true;
        lookup.reason = file.error_text();
    } else if (file->has_value()) {
        lookup.key = std::move(**file);
    } else {
        lookup.reason = kNoKeyFileText;
    }
    return lookup;
}

Result<SourcedKey> sealing_key(Minting minting) {
    if (!sodium_ready()) return fail("libsodium cannot start");
    // One at a time, so two threads sealing at first use never create two
    // different keys.
    static std::mutex one_at_a_time;
    std::lock_guard lock(one_at_a_time);
    ServiceKey service = lookup_service_key();
    if (service.state == ServiceKey::State::found) return SourcedKey{KeySource::secret_service, std::move(service.key)};
    // Taken before `service` is moved from. Only a service that answered is offered the new key;
    // with an unreachable one it goes straight to the key file.
    const bool service_answered = service.state == ServiceKey::State::absent;
    KeyLookup from_service = as_lookup(std::move(service));
    if (from_service.refused) return fail(from_service.reason);

    KeyLookup from_file = lookup_key(KeySource::key_file);
    if (from_file.key) return SourcedKey{KeySource::key_file, std::move(*from_file.key)};
    if (from_file.refused) return fail(from_file.reason);
    if (minting == Minting::refused)
        return fail("no sealing key can be had (" + from_service.reason + "; " + from_file.reason +
                    "), and a new key could not open the secrets sealed earlier");

    SealKey fresh;
    crypto_secretbox_keygen(fresh.data());
    // `fresh` is moved from only after a successful store, so when the store fails the key is
    // still whole for the key file.
    if (service_answered && store_service_key(fresh)) return SourcedKey{KeySource::secret_service, std::move(fresh)};
    Result<SealKey> created = create_key_file(fresh);
    if (!created) return created.error();
    return SourcedKey{KeySource::key_file, std::move(created).value()};
}

}  // namespace kx::settings
