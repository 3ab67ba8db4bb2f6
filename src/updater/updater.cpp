/*
 * Two blocking entry points share one configuration. Checking decodes the key, fetches the feed
 * text, has it parsed and verified, stores its sequence and hands back an offer if there is one.
 * Installing takes such an offer, checks it again, decodes the key, signature and digest, prepares
 * the replacement, then downloads, verifies and commits. Each failing step returns at once with
 * its stage's prefix, so the commit is reached only after all the others succeeded. The JSON
 * functions shape progress reports and offers for the page.
 */
#include "updater/updater.hpp"

#include "build_settings.hpp"
#include "core/app/app_commands.hpp"
#include "core/net/https.hpp"
#include "core/net/release_site_trust.hpp"
#include "updater/package_signature.hpp"
#include "updater/program_file.hpp"
#include "updater/update_feed.hpp"

namespace kx::updater {
namespace {

constexpr std::size_t kMaxFeedBytes = 1 << 20;
// 512 << 20 is 536,870,912 bytes. The package is held in memory as one string, so this also bounds
// what a download can occupy.
constexpr std::size_t kMaxPackageBytes = std::size_t{512} << 20;

// Each stage's error prefix.
constexpr const char* kCheckFailed = "Update check failed: ";
constexpr const char* kFeedInvalid = "Update feed invalid: ";
constexpr const char* kRefused = "Update refused: ";
constexpr const char* kDownloadFailed = "Update download failed: ";
constexpr const char* kVerificationFailed = "Update verification failed: ";
constexpr const char* kInstallFailed = "Update install failed: ";

// Only the text of `cause` goes into the new error, not its code: kCheckFailed with "HTTP 404"
// gives "Update check failed: HTTP 404".
Error with_prefix(const char* stage, const Error& cause) { return fail(std::string(stage) + cause.text); }

Error status_error(long status) { return fail("HTTP " + std::to_string(status)); }

// A GET from the release site: exactly the named file (no redirects), only a
// 200 counts. Errors are causes: "HTTP 404", the client's text, a size overrun.
Result<std::string> release_file(const UpdaterConfig& config, net::HttpsRequest request) {
    request.trust = net::Trust::standard(config.trust_anchor_pem);
    auto response = net::https_exchange(std::move(request));
    if (!response) return response.error();
    // The status is judged before the body, so a 404 is reported by its number even if reading its
    // body failed too.
    if (response->status != 200) return status_error(response->status);
    // A 200 alone does not make the body usable; without this test a body that broke off would be
    // returned as if it were whole.
    if (response->body_error) return fail(*response->body_error);
    return std::move(response->body);
}

// Stage 1: fetch the feed text.
Result<std::string> fetch_feed(const UpdaterConfig& config) {
    // Checked before the file name is appended: the base must end in "/" for the plain
    // concatenation below to give the right address.
    if (auto base = check_release_base(config.feed_base); !base) return with_prefix(kCheckFailed, base.error());
    auto text = release_file(config, {.url = config.feed_base + kFeedFileName, .max_bytes = kMaxFeedBytes});
    if (!text) return with_prefix(kCheckFailed, text.error());
    return text;
}

// Stage 2: download the package, reporting progress.
Result<std::string> download_package(const UpdaterConfig& config, const UpdateInfo& update,
                                     const std::function<void(const UpdateProgress&)>& on_progress) {
    // An empty std::function throws when called, so a caller that wants no progress may pass one
    // only because of this test.
    auto report = [&](UpdateProgress progress) {
        if (on_progress) on_progress(progress);
    };
    // Only the package itself counts: the transfer stops at any other status.
    auto package = release_file(
        config,
        {
            .url = update.url,
            .max_bytes = kMaxPackageBytes,
            .on_head = [&](long status, std::optional<std::uint64_t> length) -> Status {
                // Refusing here, ahead of the report, means that a 404 produces no Started event
                // at all.
                if (status != 200) return status_error(status);
                report({.event = UpdateProgress::Event::Started, .content_length = length});
                return {};
            },
            .on_chunk =
                [&](std::size_t chunk) { report({.event = UpdateProgress::Event::Progress, .chunk_length = chunk}); },
        });
    // A transfer that fails midway ends without a Finished event; the returned error is then the
    // only sign of its end.
    if (!package) return with_prefix(kDownloadFailed, package.error());
    report({.event = UpdateProgress::Event::Finished});
    return package;
}

// Stage 3: the signature and the signed SHA-256 must match before anything
// is replaced.
Status verify_download(std::string_view package, const Signature& signature, const Sha256& signed_digest,
                       const PublicKey& key) {
    // The signature shows that the package was signed with the update key, but not which release
    // it is. An older package with a valid signature passes here and fails the digest comparison
    // below.
    if (auto verified = verify_package(package, signature, key); !verified)
        return with_prefix(kVerificationFailed, verified.error());
    if (sha256_of(package) != signed_digest)
        return with_prefix(kVerificationFailed, fail("the package is not the one the feed's statement signs"));
    return {};
}

}  // namespace

const char* current_platform() {
#if defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
#error "The updater knows packages for x86_64 and aarch64 only"
#endif
}

UpdaterConfig program_updater_config() {
    // Fields left out, the package database and the newest-feed record, keep the defaults of their
    // declarations.
    return {.feed_base = build::release_downloads_base,
            .public_key = build::update_public_key,
            .current_version = kProgramVersion,
            .install_path = {},
            .trust_anchor_pem = net::release_site_test_anchor(),
            .platform = current_platform()};
}

Result<std::optional<UpdateInfo>> check_for_update(const UpdaterConfig& config) {
    // Decoded before the fetch, so a malformed key fails without network traffic.
    auto key = decode_public_key(config.public_key);
    if (!key) return with_prefix(kVerificationFailed, key.error());
    auto text = fetch_feed(config);
    // fetch_feed has already added its prefix; adding one here would double it.
    if (!text) return text.error();
    const auto newest_seen = config.newest_feed.load();
    auto feed = parse_feed(*text, config, *key, newest_seen);
    if (!feed) return with_prefix(kFeedInvalid, feed.error());
    // parse_feed has refused anything below `newest_seen`, so only an equal sequence skips the
    // write. With 7 recorded, a feed numbered 7 passes unrecorded, 8 is stored and 6 never gets
    // here. The sequence is stored even when the feed offers no update.
    if (!newest_seen || feed->sequence > *newest_seen) config.newest_feed.store(feed->sequence);
    // A program that cannot be resolved is no error during a check: the offer goes out without a
    // package name, and download_and_install reports the problem if it persists.
    if (auto program = resolve_program(config.install_path); program && feed->update)
        feed->update->package = installing_package(*program, config.package_database);
    return std::move(feed->update);
}

Result<std::filesystem::path> download_and_install(const UpdaterConfig& config, const UpdateInfo& update,
                                                   const std::function<void(const UpdateProgress&)>& on_progress) {
    // `update` comes from the caller, so the rules for an offer are applied here whatever an
    // earlier check found.
    if (auto offer = check_offer(config, update); !offer) return with_prefix(kRefused, offer.error());
    auto key = decode_public_key(config.public_key);
    if (!key) return with_prefix(kVerificationFailed, key.error());
    auto signature = decode_signature(update.signature);
    if (!signature) return with_prefix(kVerificationFailed, signature.error());
    auto signed_digest = decode_sha256(update.sha256);
    if (!signed_digest) return with_prefix(kVerificationFailed, signed_digest.error());

    auto program = resolve_program(config.install_path);
    if (!program) return with_prefix(kInstallFailed, program.error());
    if (auto own = check_self_replaceable(*program, config.package_database); !own)
        return with_prefix(kRefused, own.error());
    // Takes the path resolved above, so the file checked for ownership is the one that gets
    // replaced.
    auto replacement = ProgramReplacement::prepare(*program);
    if (!replacement) return with_prefix(kInstallFailed, replacement.error());
    auto package = download_package(config, update, on_progress);
    if (!package) return package.error();
    // Verification and commit use the same string in memory, so the bytes written are exactly the
    // bytes verified.
    if (auto verified = verify_download(*package, *signature, *signed_digest, *key); !verified) return verified.error();
    if (auto installed = replacement->commit(*package); !installed)
        return with_prefix(kInstallFailed, installed.error());
    return replacement->target();
}

nlohmann::json progress_json(const UpdateProgress& progress) {
    switch (progress.event) {
        case UpdateProgress::Event::Started: {
            // Starts as an object because a default json value is null: with an unknown length the
            // page still gets "data":{}.
            nlohmann::json data = nlohmann::json::object();
            if (progress.content_length) data["contentLength"] = *progress.content_length;
            return {{"event", "Started"}, {"data", data}};
        }
        case UpdateProgress::Event::Progress:
            return {{"event", "Progress"}, {"data", {{"chunkLength", progress.chunk_length}}}};
        case UpdateProgress::Event::Finished:
            // Finished leaves the switch for the return below it, which also gives the function a
            // result on every path.
            break;
    }
    return {{"event", "Finished"}};
}

// The address, signature and digest are left out of what the page sees. Both arms of the
// conditional are wrapped in json because they need a common type.
nlohmann::json update_json(const UpdateInfo& update) {
    return {{"version", update.version},
            {"notes", update.notes},
            {"date", update.date},
            {"package", update.package ? nlohmann::json(*update.package) : nlohmann::json(nullptr)}};
}

}  // namespace kx::updater
