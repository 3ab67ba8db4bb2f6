// Semantic versions (semver.org 2.0.0): parsing and precedence.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/result.hpp"

namespace kx::updater {

struct SemVer {
    std::uint64_t major = 0;
    std::uint64_t minor = 0;
    std::uint64_t patch = 0;
    std::vector<std::string> prerelease;  // dot-separated identifiers after "-"
    // Build metadata after "+" is checked for form but carries no precedence.
};

// Parses "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]" strictly: no leading "v",
// no leading zeros in numbers, no empty identifiers.
Result<SemVer> parse_semver(std::string_view text);

// Negative, zero or positive as `a` precedes, equals or follows `b`.
int compare_semver(const SemVer& a, const SemVer& b);

// True when `candidate` follows `current`; a malformed version of either is
// an error, never "newer".
Result<bool> is_newer_version(std::string_view candidate, std::string_view current);

}  // namespace kx::updater
