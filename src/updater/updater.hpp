// The console's self-updater. It reads the update feed "admin-updater.json"
// from the release site, verifies the feed's signed statement (sequence,
// version, each platform's package SHA-256) with the update public key,
// offers a version newer than the running one, and installs it: the package
// is downloaded with progress reports, its Ed25519 signature and its signed
// SHA-256 are checked, and only then is the program file replaced
// atomically. A feed older than the newest one seen is refused. The caller
// relaunches the program.
//
// Every call blocks (network and file work): run it on a worker thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "core/app/result.hpp"
#include "core/settings/settings_store.hpp"

namespace kx::updater {

// Where the sequence of the newest verified feed is kept between checks.
struct NewestFeedRecord {
    std::function<std::optional<std::uint64_t>()> load = settings::load_newest_update_feed;
    // Best effort: a sequence that cannot be kept only weakens a later check.
    std::function<void(std::uint64_t)> store = settings::store_newest_update_feed;
};

struct UpdaterConfig {
    // Release download folder, "https://…/": the feed and the packages live under it.
    std::string feed_base;
    // Base64 of the 32-byte Ed25519 update public key.
    std::string public_key;
    // The running program's semantic version.
    std::string current_version;
    // Program file to replace; empty: the running program.
    std::filesystem::path install_path;
    // Empty: the system's certificate store; else the release site's only
    // trust anchor (PEM), for test sites.
    std::string trust_anchor_pem;
    // Feed platform key, e.g. "linux-x86_64".
    std::string platform;
    // dpkg's info folder: a program listed there is updated by its package.
    std::filesystem::path package_database = "/var/lib/dpkg/info";
    // The newest feed seen: the settings store.
    NewestFeedRecord newest_feed{};
};

// What the feed offers for this platform.
struct UpdateInfo {
    std::string version;
    std::string notes;
    std::string date;
    std::string url;        // package address, under feed_base
    std::string signature;  // Base64 Ed25519 signature over the package bytes
    std::string sha256;     // the package's SHA-256 (lowercase hex) from the signed statement
    // The system package that installed the program, if any: the update then
    // comes through that package and is never installed here.
    std::optional<std::string> package{};
};

struct UpdateProgress {
    enum class Event { Started, Progress, Finished };
    Event event = Event::Started;
    std::optional<std::uint64_t> content_length{};  // Started: the announced total, when known
    std::uint64_t chunk_length = 0;                 // Progress: bytes received in this chunk
};

// The feed's file name under the release download folder.
inline constexpr const char* kFeedFileName = "admin-updater.json";

// The platform key of this build: "linux-x86_64" or "linux-aarch64".
const char* current_platform();

// The program's own configuration: build settings, program version, this
// platform, the running program file.
UpdaterConfig program_updater_config();

// Reads and verifies the feed and records its sequence as the newest seen.
// No value when the feed's version is not newer than the running one; an
// error when the feed cannot be fetched, is invalid, is not signed with the
// update key or is older than the newest seen. An offer names the system
// package that installed the program, if one did.
Result<std::optional<UpdateInfo>> check_for_update(const UpdaterConfig& config);

// Downloads, verifies (signature and signed SHA-256) and installs `update`.
// Progress reports arrive on the calling thread: Started, then one Progress
// per received chunk, then Finished once the download is complete
// (verification and installation follow). On any failure the installed program is left as it was. Refused
// before any download for a program file that a system package installed or
// that another user owns.
//
// Answers the replaced program file, which is what to start again: after the
// replacement "/proc/self/exe" still names the old, now unlinked file.
Result<std::filesystem::path> download_and_install(const UpdaterConfig& config, const UpdateInfo& update,
                                                   const std::function<void(const UpdateProgress&)>& on_progress);

// A progress report as the page receives it:
// {"event":"Started","data":{"contentLength":N}} (no contentLength when the
// size is unknown), {"event":"Progress","data":{"chunkLength":N}},
// {"event":"Finished"}.
nlohmann::json progress_json(const UpdateProgress& progress);

// An offered update for the page: {"version","notes","date","package"}, the
// package null when the console updates itself.
nlohmann::json update_json(const UpdateInfo& update);

}  // namespace kx::updater
