/*
 * Parses version text into a SemVer and ranks two of them. parse_semver cuts the text from the
 * right: build metadata first, then the pre-release, then the three core numbers, so each step
 * sees only what the earlier ones left. compare_semver decides on the core numbers and turns to
 * the pre-release identifiers only when those are equal. is_newer_version chains the two and hands
 * on the first parse error.
 */
#include "updater/semver.hpp"

#include <algorithm>
#include <charconv>

namespace kx::updater {
namespace {

bool is_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool is_identifier(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
    });
}

bool has_leading_zero(std::string_view digits) { return digits.size() > 1 && digits.front() == '0'; }

// Keeps empty parts, so stray dots reach the callers' checks: "1..2" gives "1", "" and "2", and an
// empty text gives one empty part. The parts are views into the caller's text.
std::vector<std::string_view> split(std::string_view s, char separator) {
    std::vector<std::string_view> parts;
    for (;;) {
        auto at = s.find(separator);
        parts.push_back(s.substr(0, at));
        if (at == std::string_view::npos) return parts;
        s.remove_prefix(at + 1);
    }
}

bool parse_number(std::string_view digits, std::uint64_t& out) {
    if (!is_digits(digits) || has_leading_zero(digits)) return false;
    // from_chars reports a value past 64 bits as an error, so 18446744073709551616 is refused
    // instead of wrapping.
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
    return ec == std::errc() && end == digits.data() + digits.size();
}

// Numeric identifiers rank below alphanumeric ones and compare as numbers;
// comparing by length first avoids overflow on long digit runs.
int compare_identifiers(std::string_view a, std::string_view b) {
    bool a_num = is_digits(a), b_num = is_digits(b);
    if (a_num != b_num) return a_num ? -1 : 1;
    // A longer run is the larger number only because parse_semver refuses leading zeros: "9" ranks
    // below "10".
    if (a_num && a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

}  // namespace

Result<SemVer> parse_semver(std::string_view text) {
    auto malformed = [&] { return fail("\"" + std::string(text) + "\" is not a semantic version"); };
    std::string_view rest = text;

    // This goes before the dash search: in "1.0.0+a-b" the dash belongs to the build metadata and
    // starts no pre-release.
    if (auto plus = rest.find('+'); plus != std::string_view::npos) {
        for (auto id : split(rest.substr(plus + 1), '.'))
            if (!is_identifier(id)) return malformed();
        rest = rest.substr(0, plus);
    }
    SemVer version;
    // Only the first dash separates; "1.0.0-rc-1" has the single identifier "rc-1".
    if (auto dash = rest.find('-'); dash != std::string_view::npos) {
        for (auto id : split(rest.substr(dash + 1), '.')) {
            if (!is_identifier(id) || (is_digits(id) && has_leading_zero(id))) return malformed();
            version.prerelease.emplace_back(id);
        }
        rest = rest.substr(0, dash);
    }
    auto core = split(rest, '.');
    if (core.size() != 3 || !parse_number(core[0], version.major) || !parse_number(core[1], version.minor) ||
        !parse_number(core[2], version.patch))
        return malformed();
    return version;
}

int compare_semver(const SemVer& a, const SemVer& b) {
    for (auto [x, y] : {std::pair{a.major, b.major}, std::pair{a.minor, b.minor}, std::pair{a.patch, b.patch}})
        if (x != y) return x < y ? -1 : 1;
    // A release follows every pre-release of the same core version.
    if (a.prerelease.empty() || b.prerelease.empty())
        return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
    for (std::size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i)
        if (int c = compare_identifiers(a.prerelease[i], b.prerelease[i])) return c;
    if (a.prerelease.size() == b.prerelease.size()) return 0;
    // With all shared identifiers equal, the shorter list comes first: "alpha" precedes "alpha.1".
    return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

Result<bool> is_newer_version(std::string_view candidate, std::string_view current) {
    auto next = parse_semver(candidate);
    if (!next) return next.error();
    auto running = parse_semver(current);
    if (!running) return running.error();
    return compare_semver(*next, *running) > 0;
}

}  // namespace kx::updater
