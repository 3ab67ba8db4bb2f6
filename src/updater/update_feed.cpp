/*
 * Turns feed text into a verified Feed and decides whether an offer may be installed. parse_feed
 * reads the outer fields, has verify_statement check and parse the signed text embedded in the
 * feed, and then holds the outer version against the signed one. The package digest comes from the
 * statement, while the address, signature, notes and date come from the outer feed. check_offer is
 * the last gate of parse_feed and can also be run alone on an UpdateInfo that a caller hands back.
 */
#include "updater/update_feed.hpp"

#include <algorithm>
#include <cstdint>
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
        // An empty segment covers a leading slash, a doubled one and a trailing one: "a/" leaves
        // "" after its slash and is refused.
        if (segment.empty() || !plain || segment == "." || segment == "..") return false;
        if (slash == std::string_view::npos) return true;
        path.remove_prefix(slash + 1);
    }
}

Status check_package_address(std::string_view url, std::string_view base) {
    // Comparing the prefix amounts to a folder check only because the base ends in "/"; a base
    // ending in "dl" would also match "dl-other/x". check_offer therefore runs check_release_base
    // first. The size test demands something after the base.
    if (url.size() > base.size() && url.substr(0, base.size()) == base &&
        is_plain_relative_path(url.substr(base.size())))
        return {};
    return fail("the package address \"" + std::string(url) + "\" is outside the release site " + std::string(base));
}

// Reads an optional text member; absent gives "".
Result<std::string> optional_text(const json& object, const char* key) {
    // Only a missing key counts as absent. A key that is present with null is not a string and is
    // an error.
    auto it = object.find(key);
    if (it == object.end()) return std::string();
    if (!it->is_string()) return fail(std::string("\"") + key + "\" is not a text");
    return it->get<std::string>();
}

// `where` is put before the key in the error, so "linux-x86_64: " gives: linux-x86_64: "url" is
// missing or not a text.
Result<std::string> required_text(const json& object, const char* key, const std::string& where) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return fail(where + "\"" + key + "\" is missing or not a text");
    return it->get<std::string>();
}

// The feed's signed statement: what the update key vouches for.
struct Statement {
    // parse_feed holds this against the newest sequence seen, which is how an older but correctly
    // signed feed is told apart.
    std::uint64_t sequence = 0;
    std::string version;
    // verify_statement accepts only an object here; its entries are not checked until
    // signed_digest looks one up.
    json platforms;  // platform key → {"sha256"}
};

// Verifies the statement's signature over its exact text before reading
// anything in it.
Result<Statement> verify_statement(const json& feed, const PublicKey& key) {
    auto text = required_text(feed, "statement", "");
    if (!text) return text.error();
    auto signature_text = required_text(feed, "statementSignature", "");
    if (!signature_text) return signature_text.error();
    auto signature = decode_signature(*signature_text, "the statement signature");
    if (!signature) return signature.error();
    // The signature covers the string value after JSON unescaping, so the layout of the outer feed
    // does not affect it. Parsing that same string below keeps what is read identical to what was
    // signed.
    if (!signature_matches(*text, *signature, key)) return fail("the statement is not signed with the update key");

    json signed_json = json::parse(*text, nullptr, /*allow_exceptions=*/false);
    if (signed_json.is_discarded() || !signed_json.is_object()) return fail("the statement is not a JSON object");
    Statement statement;
    auto sequence = signed_json.find("sequence");
    // The JSON library stores a non-negative integer as unsigned, so -1 and 1.0 are both refused
    // here, and the get below cannot change the value.
    if (sequence == signed_json.end() || !sequence->is_number_unsigned())
        return fail("the statement's \"sequence\" is missing or not a whole number");
    statement.sequence = sequence->get<std::uint64_t>();
    auto version = required_text(signed_json, "version", "the statement's ");
    if (!version) return version.error();
    statement.version = *version;
    auto platforms = signed_json.find("platforms");
    if (platforms == signed_json.end() || !platforms->is_object())
        return fail("the statement's \"platforms\" is missing or not an object");
    // Moving out is fine because signed_json is local and is not read again.
    statement.platforms = std::move(*platforms);
    return statement;
}

// The SHA-256 that the statement signs for `platform`'s package.
Result<std::string> signed_digest(const Statement& statement, const std::string& platform) {
    auto package = statement.platforms.find(platform);
    if (package == statement.platforms.end() || !package->is_object())
        return fail("the statement signs no package for " + platform);
    auto digest = required_text(*package, "sha256", "the statement's " + platform + ": ");
    if (!digest) return digest.error();
    // Checks the form only and still returns the text, since UpdateInfo carries the digest as hex
    // and download_and_install decodes it again.
    if (auto valid = decode_sha256(*digest); !valid) return valid.error();
    return digest;
}

}  // namespace

Status check_release_base(std::string_view base) {
    if (base.size() > 8 && base.substr(0, 8) == "https://" && base.back() == '/') return {};
    return fail("the release site address \"" + std::string(base) + "\" is not an https:// folder ending in /");
}

// Runs in order and returns the first cause. An equal version is refused as well as an older one.
// The signature and digest are tested for form only; whether they fit the package can be known
// only after the download.
Status check_offer(const UpdaterConfig& config, const UpdateInfo& update) {
    auto newer = is_newer_version(update.version, config.current_version);
    if (!newer) return newer.error();
    if (!*newer) return fail("version " + update.version + " is not newer than the running " + config.current_version);
    if (auto base = check_release_base(config.feed_base); !base) return base;
    if (auto address = check_package_address(update.url, config.feed_base); !address) return address;
    if (auto signature = decode_signature(update.signature); !signature) return signature.error();
    if (auto digest = decode_sha256(update.sha256); !digest) return digest.error();
    return {};
}

Result<Feed> parse_feed(std::string_view text, const UpdaterConfig& config, const PublicKey& key,
                        std::optional<std::uint64_t> newest_seen) {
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
    // Required even when the feed turns out to offer nothing newer, so a feed without it is an
    // error and not "no update".
    if (platforms == feed.end() || !platforms->is_object()) return fail("\"platforms\" is missing or not an object");

    auto statement = verify_statement(feed, key);
    if (!statement) return statement.error();
    if (statement->version != update.version)
        return fail("the feed's version " + update.version + " is not its signed version " + statement->version);
    // An equal sequence passes, so the same feed can be read at every check: with 7 seen, 7 is
    // accepted and 6 refused. With nothing seen yet, any sequence passes.
    if (newest_seen && statement->sequence < *newest_seen)
        return fail("the feed (sequence " + std::to_string(statement->sequence) +
                    ") is older than one already seen (sequence " + std::to_string(*newest_seen) + ")");
    // From here on the sequence is returned even without an update, which lets the caller record a
    // feed that offers nothing newer.
    Feed verified{.sequence = statement->sequence, .update = std::nullopt};

    auto newer = is_newer_version(update.version, config.current_version);
    if (!newer) return newer.error();
    // Returning before the package lookup means a feed with no package for this platform is an
    // error only when its version is newer.
    if (!*newer) return verified;

    auto package = platforms->find(config.platform);
    if (package == platforms->end() || !package->is_object()) return fail("no package for " + config.platform);
    std::string where = config.platform + ": ";
    auto url = required_text(*package, "url", where);
    if (!url) return url.error();
    update.url = *url;
    auto signature = required_text(*package, "signature", where);
    if (!signature) return signature.error();
    update.signature = *signature;
    // The digest is looked up in the statement, so a "sha256" in the outer platform entry would
    // have no effect.
    auto digest = signed_digest(*statement, config.platform);
    if (!digest) return digest.error();
    update.sha256 = *digest;

    // Repeats the version test and adds the address, signature and digest rules, so an offer
    // leaves here having met the same conditions that installing will demand.
    if (auto offer = check_offer(config, update); !offer) return offer.error();
    verified.update = std::move(update);
    return verified;
}

}  // namespace kx::updater
