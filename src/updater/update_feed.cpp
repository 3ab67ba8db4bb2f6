#include "updater/update_feed.hpp"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>

#include "updater/package_signature.hpp"
#include "updater/semver.hpp"

namespace kx::updater {
namespace {

using nlohmann::json;

// A path below the release folder: non-empty segments of unreserved URL
// characters, none of them "." or "..". No query, fragment or escapes, so
// the address cannot be steered out of the folder by normalisation.
bool is_plain_relative_path(std::string_view path) {
    if (path.empty()) return false;
    for (;;) {
        auto slash = path.find('/');
        auto segment = path.substr(0, slash);
        bool plain = std::all_of(segment.begin(), segment.end(), [](char c) {
            return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.' ||
                   c == '_' || c == '~' || c == '+';
        });
        if (segment.empty() || !plain || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

Status check_package_address(std::string_view url, std::string_view base) {
    if (url.size() > base.size() && url.substr(0, base.size()) == base &&
        is_plain_relative_path(url.substr(base.size())))
        return {};
    return fail("the package address \"" + std::string(url) + "\" is outside the release site " + std::string(base));
}

// Reads an optional text member; absent gives "".
Result<std::string> optional_text(const json& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end()) return std::string();
    if (!it->is_string()) return fail(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

Result<std::string> required_text(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fail(where + "\"" + key + "\" is missing or not a text");
    return it->get<std::string>();
}

}  // namespace

Status check_release_base(std::string_view base) {
    if (base.size() > 8 && base.substr(0, 8) == "https://" && base.back() == '/') return {};
    return fail("the release site address \"" + std::string(base) + "\" is not an https:// folder ending in /");
}

Status check_offer(const UpdaterConfig& config, const UpdateInfo& update) {
    auto newer = is_newer_version(update.version, config.current_version);
    if (!newer) return newer.error();
    if (!*newer) return fail("version " + update.version + " is not newer than the running " + config.current_version);
    if (auto base = check_release_base(config.feed_base); !base) return base;
    if (auto address = check_package_address(update.url, config.feed_base); !address) return address;
    if (auto signature = decode_signature(update.signature); !signature) return signature.error();
    return {};
}

Result<std::optional<UpdateInfo>> parse_feed(std::string_view text, const UpdaterConfig& config) {
    json feed = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (feed.is_discarded() || !feed.is_object()) return fail("the feed is not a JSON object");

    UpdateInfo update;
    auto version = required_text(feed, "version", "");
    if (!version) return version.error();
    update.version = *version;
    auto notes = optional_text(feed, "notes");
    if (!notes) return notes.error();
    update.notes = *notes;
    auto date = optional_text(feed, "date");
    if (!date) return date.error();
    update.date = *date;
    auto platforms = feed.find("platforms");
    if (platforms == feed.end() || !platforms->is_object()) return fail("\"platforms\" is missing or not an object");

    auto newer = is_newer_version(update.version, config.current_version);
    if (!newer) return newer.error();
    if (!*newer) return std::optional<UpdateInfo>();

    auto package = platforms->find(config.platform);
    if (package == platforms->end() || !package->is_object()) return fail("no package for " + config.platform);
    std::string where = config.platform + ": ";
    auto url = required_text(*package, "url", where);
    if (!url) return url.error();
    update.url = *url;
    auto signature = required_text(*package, "signature", where);
    if (!signature) return signature.error();
    update.signature = *signature;

    if (auto offer = check_offer(config, update); !offer) return offer.error();
    return std::optional<UpdateInfo>(std::move(update));
}

}  // namespace kx::updater
