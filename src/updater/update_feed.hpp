// The update feed "admin-updater.json" and the rules an offered update must
// meet before anything is downloaded. Errors here are causes without a stage
// prefix; the calling stage adds its own.
#pragma once

#include <optional>
#include <string_view>

#include "core/app/result.hpp"
#include "updater/updater.hpp"

namespace kx::updater {

// The release site's download folder must be an "https://" address ending in "/".
Status check_release_base(std::string_view base);

// Parses the feed; no value when its version is not newer than the running one.
Result<std::optional<UpdateInfo>> parse_feed(std::string_view text, const UpdaterConfig& config);

// An update is acceptable when its version is newer than the running one, its
// package address lies under the release folder and its signature is
// well-formed.
Status check_offer(const UpdaterConfig& config, const UpdateInfo& update);

}  // namespace kx::updater
