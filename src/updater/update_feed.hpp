// The update feed "admin-updater.json" and the rules an offered update must
// meet before anything is downloaded. Errors here are causes without a stage
// prefix; the calling stage adds its own.
//
// The feed carries a statement signed with the update key: the feed's
// sequence number, its version and the SHA-256 of each platform's package.
// Nothing in the feed counts until that signature verifies, and the feed's
// own version must be the signed one.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "core/app/result.hpp"
#include "updater/package_signature.hpp"
#include "updater/updater.hpp"

namespace kx::updater {

// The release site's download folder must be an "https://" address ending in "/".
Status check_release_base(std::string_view base);

// A feed whose statement verified.
struct Feed {
    std::uint64_t sequence = 0;        // the signed sequence number
    std::optional<UpdateInfo> update;  // none when its version is not newer than the running one
};

// Parses the feed and verifies its statement with `key`. A feed whose signed
// sequence is below `newest_seen` is refused: it was replaced by a later one.
Result<Feed> parse_feed(std::string_view text, const UpdaterConfig& config, const PublicKey& key,
                        std::optional<std::uint64_t> newest_seen);

// An update is acceptable when its version is newer than the running one, its
// package address lies under the release folder, its signature is
// well-formed and its signed SHA-256 is well-formed.
Status check_offer(const UpdaterConfig& config, const UpdateInfo& update);

}  // namespace kx::updater
