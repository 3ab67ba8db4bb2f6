/*
 * Runs the updater against a served release site and checks what ends up in the program file. A
 * test publishes a package or edits the feed, sets site.config if it needs to, then calls the
 * fixture's check_and_install, or install with an offer built by hand. Progress callbacks gather
 * in a list that later assertions read for order and totals. The parameterized suites spoil a
 * release, an offer or an install location, and expect an error text along with an unchanged
 * program. Publishing and config changes must come before the check, because both feed into it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "updater/program_file.hpp"
#include "support/update_site.hpp"

namespace kx::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::StartsWith;
using updater::UpdateInfo;
using updater::UpdateProgress;
using Event = UpdateProgress::Event;

// Large enough to arrive in many chunks.
constexpr std::size_t kPackageSize = 300 * 1024;

// GoogleTest builds a new fixture object for each test, so `events` starts empty and a package or
// config changed in one test does not reach the next.
class UpdateInstallTest : public ::testing::Test {
protected:
    // Checks the feed as the UI does, then installs what it offers.
    Result<std::filesystem::path> check_and_install() {
        // The answer has two layers: the Result carries a failed check, and the optional inside it
        // is empty when the feed offers nothing. Both must be ruled out before the double
        // dereference below.
        auto update = updater::check_for_update(site.config);
        if (!update) return update.error();
        // Turns an absent offer into an error. The text matches none of the expected errors in the
        // tables, so a BadDownload case that stops producing an offer fails instead of passing by
        // accident.
        if (!update->has_value()) return fail("no update offered");
        return install(**update);
    }

    // Takes the offer as given, without reading the feed, which lets a test pass in values it made
    // up. The callback appends to the fixture's list, so a second call in one test would add to
    // the events of the first.
    Result<std::filesystem::path> install(const UpdateInfo& update) {
        return updater::download_and_install(site.config, update,
                                             [&](const UpdateProgress& p) { events.push_back(p); });
    }

    // Counts the bytes from the Progress events themselves rather than from content_length, so the
    // total also holds for a download whose size was never announced.
    std::uint64_t received() const {
        std::uint64_t total = 0;
        for (const auto& e : events)
            if (e.event == Event::Progress) total += e.chunk_length;
        return total;
    }

    // Checks bytes, mode and folder listing together. ElementsAre demands exactly one name, so a
    // leftover temporary file fails this even when the program itself is intact.
    void expect_program_untouched() {
        EXPECT_EQ(read_file(site.program), site.old_program);
        EXPECT_EQ(site.program_mode(), 0755u);
        EXPECT_THAT(site.program_folder(), ElementsAre("korvane-admin"));
    }

    UpdateSite site;
    // Random content cannot be mistaken for the old program's, so finding these bytes in the
    // program file shows that the replacement took place.
    std::string package = random_bytes(kPackageSize);
    std::vector<UpdateProgress> events;
};

TEST_F(UpdateInstallTest, ReplacesTheProgramFileAtomically) {
    // A second name for the old file: a rename over the program leaves it as
    // it was, rewriting the program in place would not.
    std::filesystem::create_hard_link(site.program, site.dir.path() / "old-link");
    ::chmod(site.program.c_str(), 0700);
    site.publish("0.3.0", package);

    auto installed = check_and_install();
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(*installed, site.program);

    EXPECT_EQ(read_file(site.program), package);
    // The test set the old file to 0700 above, so 0755 has to come from the install and cannot be
    // carried over from the replaced file.
    EXPECT_EQ(site.program_mode(), 0755u);
    // The hard link still names the old inode. Its unchanged bytes show that a new file took over
    // the name; truncating and rewriting would have changed both names at once.
    EXPECT_EQ(read_file(site.dir.path() / "old-link"), site.old_program);
    EXPECT_THAT(site.program_folder(), ElementsAre("korvane-admin"));  // no temporary file left
}

// The configured path is a symbolic link, but the returned path is the file behind it. Renaming
// onto the link's own path would turn the link into a regular file and leave the real program old,
// which the last two expectations would catch.
TEST_F(UpdateInstallTest, ALinkedProgramIsReplacedWhereItLives) {
    auto link = site.dir.path() / "korvane-admin-link";
    std::filesystem::create_symlink(site.program, link);
    site.config.install_path = link;
    site.publish("0.3.0", package);

    auto installed = check_and_install();
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(*installed, site.program);
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(read_file(site.program), package);
}

// Stops after prepare and looks at the target alone. The target is the test binary itself, so
// going on to place a file here would overwrite the running test. /proc/self/exe is a link, hence
// the canonical path in the comparison.
TEST(ProgramReplacement, DefaultsToTheRunningProgram) {
    auto replacement = updater::ProgramReplacement::prepare({});
    ASSERT_TRUE(replacement.ok()) << replacement.error_text();
    EXPECT_EQ(replacement->target(), std::filesystem::canonical("/proc/self/exe"));
}

TEST_F(UpdateInstallTest, ProgressAddsUpToThePackageSize) {
    site.publish("0.3.0", package);
    ASSERT_TRUE(check_and_install().ok());

    // One Started, one Progress and one Finished make the smallest valid sequence. This is an
    // ASSERT because front() and back() below need a list that is not empty.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.front().event, Event::Started);
    EXPECT_EQ(events.front().content_length, kPackageSize);
    EXPECT_EQ(events.back().event, Event::Finished);
    // Covers everything between the first and last event: with 5 events, i takes 1, 2 and 3.
    // Writing i + 1 < size() avoids subtracting from an unsigned size.
    for (std::size_t i = 1; i + 1 < events.size(); ++i) EXPECT_EQ(events[i].event, Event::Progress);
    EXPECT_EQ(received(), kPackageSize);
}

TEST_F(UpdateInstallTest, APackageWithoutAnnouncedSizeInstalls) {
    site.publish("0.3.0", package);
    // Must follow publish: it swaps the response at the package's path for one with the same body
    // and no announced length, while the feed stays as published.
    site.server.set(site.package_path("0.3.0"), {.body = package, .announce_length = false});

    auto installed = check_and_install();
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(read_file(site.program), package);
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front().event, Event::Started);
    // An unknown size is reported as an absent value, not as 0, so a listener can tell it from an
    // empty package.
    EXPECT_EQ(events.front().content_length, std::nullopt);
    EXPECT_EQ(received(), kPackageSize);
}

// The statement the update key signs for a release: `version` and, per
// platform, the SHA-256 of its package.
nlohmann::json release_statement(const std::string& version,
                                 const std::vector<std::pair<std::string, std::string>>& packages) {
    // An explicit object keeps an empty package list as {}; a default-constructed json would be
    // null.
    nlohmann::json platforms = nlohmann::json::object();
    for (const auto& [platform, bytes] : packages) platforms[platform] = {{"sha256", sha256_hex(bytes)}};
    return {{"sequence", 1}, {"version", version}, {"platforms", platforms}};
}

// Serves the bytes `served` and a feed offering them as `version` for
// linux-x86_64 with their valid package signature and `statement`, signed by
// `signer` (or, when `signed_text` is given, that text's signature instead).
void offer(UpdateSite& site, const std::string& version, const std::string& served, const nlohmann::json& statement,
           const SigningKey& signer, const std::optional<nlohmann::json>& signed_text = std::nullopt) {
    // Nothing here compares `served` with `statement`. The feed's package signature is made over
    // the served bytes with the site's key, so it holds in every case built on this helper, and
    // the refusal has to come from the statement.
    site.server.set(site.package_path(version), {.body = served});
    nlohmann::json feed{{"version", version},
                        {"platforms",
                         {{"linux-x86_64",
                           {{"url", site.server.origin() + site.package_path(version)},
                            {"signature", site.key.sign_base64(served)}}}}}};
    // With `signed_text` given, the feed gets the signature of that text. The assignment after
    // this call then makes sure the text served is `statement`, so the two disagree; in the other
    // order, whatever this call stores would have the last word.
    UpdateSite::attach_statement(feed, signed_text.value_or(statement), signer);
    feed["statement"] = statement.dump();
    site.serve_feed(feed);
}

// An update that is not exactly what the update key signed never replaces
// the program.
struct BadDownload {
    // Becomes the last part of the test's name, so it must be unique within the table and use only
    // letters, digits and underscores.
    const char* name;
    // Runs before the feed is checked and has to leave a feed that can be fetched, since each case
    // expects a particular refusal.
    std::function<void(UpdateSite&, const std::string& package)> publish;
    // Compared as a prefix, so a case can leave out a tail that depends on the system or the
    // network library, as "Update download failed: " does.
    std::string error;
};
// GoogleTest finds this through the argument's namespace. Without it a failing case would be
// printed as the raw bytes of the struct.
void PrintTo(const BadDownload& c, std::ostream* os) { *os << c.name; }

class BadDownloadTest : public UpdateInstallTest, public ::testing::WithParamInterface<BadDownload> {};

TEST_P(BadDownloadTest, LeavesTheProgramUntouched) {
    GetParam().publish(site, package);
    auto installed = check_and_install();
    ASSERT_FALSE(installed.ok());
    // Errors from the check and from the install both come back through check_and_install, so the
    // text is what tells which rule refused the update.
    EXPECT_THAT(installed.error_text(), StartsWith(GetParam().error));
    expect_program_untouched();
}

// The name generator at the end gives tests such as
// Downloads/BadDownloadTest.LeavesTheProgramUntouched/Missing, which can be picked out with a
// filter.
INSTANTIATE_TEST_SUITE_P(
    Downloads, BadDownloadTest,
    ::testing::Values(
        BadDownload{"SignedWithAnotherKey",
                    [](UpdateSite& site, const std::string& package) {
                        // A new SigningKey stands in for the site's key while the package stays
                        // intact, so the key is the one thing wrong.
                        site.publish("0.3.0", package, SigningKey().sign_base64(package));
                    },
                    "Update verification failed: the signature does not match the package"},
        BadDownload{"SignatureOfOtherBytes",
                    [](UpdateSite& site, const std::string& package) {
                        std::string tampered = package;
                        // Flips a single bit in the middle, at offset 153600 of 307200. The length
                        // stays the same, so comparing sizes could not reveal the change.
                        tampered[tampered.size() / 2] ^= 0x01;
                        site.publish("0.3.0", tampered, site.key.sign_base64(package));
                    },
                    "Update verification failed: the signature does not match the package"},
        BadDownload{"Truncated",
                    [](UpdateSite& site, const std::string& package) {
                        site.publish("0.3.0", package);
                        // Announces all 307200 bytes but stops after 153600, so the shortfall
                        // shows up as a failed download before any signature matters.
                        site.server.set(site.package_path("0.3.0"), {.body = package, .cut_after = package.size() / 2});
                    },
                    "Update download failed: "},
        // With no size to compare, the signature is what catches a short package.
        BadDownload{"TruncatedWithoutAnnouncedSize",
                    [](UpdateSite& site, const std::string& package) {
                        site.publish("0.3.0", package);
                        site.server.set(site.package_path("0.3.0"),
                                        {.body = package, .announce_length = false, .cut_after = package.size() / 2});
                    },
                    "Update verification failed: the signature does not match the package"},
        // An old signed build offered under any version it claims.
        BadDownload{
            "AnOldSignedBuildUnderANewerVersion",
            [](UpdateSite& site, const std::string&) {
                std::string old_build = "0.1.0 " + random_bytes(64);
                // Package signature, digest and statement signature are all genuine. What is left
                // to refuse it is the feed's 9.9.9 against the signed 0.1.0, which keeps an old
                // build from passing as a new one.
                offer(site, "9.9.9", old_build, release_statement("0.1.0", {{"linux-x86_64", old_build}}), site.key);
            },
            "Update feed invalid: the feed's version 9.9.9 is not its signed version 0.1.0"},
        BadDownload{"TheOtherPlatformsBuild",
                    [](UpdateSite& site, const std::string& package) {
                        std::string arm_build = "aarch64 " + random_bytes(64);
                        // The statement correctly lists both builds, but the feed serves the arm
                        // bytes under linux-x86_64. The digest must therefore be looked up by
                        // platform; finding it somewhere in the statement is not enough.
                        offer(site, "0.3.0", arm_build,
                              release_statement("0.3.0", {{"linux-x86_64", package}, {"linux-aarch64", arm_build}}),
                              site.key);
                    },
                    "Update verification failed: the package is not the one the feed's statement "
                    "signs"},
        BadDownload{
            "AStatementForAnotherPlatformOnly",
            [](UpdateSite& site, const std::string&) {
                std::string arm_build = "aarch64 " + random_bytes(64);
                offer(site, "0.3.0", arm_build, release_statement("0.3.0", {{"linux-aarch64", arm_build}}), site.key);
            },
            "Update feed invalid: the statement signs no package for linux-x86_64"},
        BadDownload{
            "OtherBytesThanSigned",
            [](UpdateSite& site, const std::string& package) {
                // Appends 8 bytes, and offer signs the longer text as the package. The package
                // signature is thus valid, and the digest in the statement is what differs.
                std::string tampered = package + "tampered";
                offer(site, "0.3.0", tampered, release_statement("0.3.0", {{"linux-x86_64", package}}), site.key);
            },
            "Update verification failed: the package is not the one the feed's statement "
            "signs"},
        BadDownload{
            "AStatementSignedWithAnotherKey",
            [](UpdateSite& site, const std::string& package) {
                // The other key signs the statement alone; offer still signs the package with the
                // site's key.
                offer(site, "0.3.0", package, release_statement("0.3.0", {{"linux-x86_64", package}}), SigningKey());
            },
            "Update feed invalid: the statement is not signed with the update key"},
        BadDownload{"AnAlteredStatement",
                    [](UpdateSite& site, const std::string& package) {
                        // The genuine statement's signature over a statement
                        // naming other bytes.
                        std::string other = random_bytes(64);
                        // Version, platform and digest all fit the served bytes, so the statement
                        // looks consistent. Its signature belongs to the statement about
                        // `package`, which is why it must be verified over the exact text served.
                        offer(site, "0.3.0", other, release_statement("0.3.0", {{"linux-x86_64", other}}), site.key,
                              release_statement("0.3.0", {{"linux-x86_64", package}}));
                    },
                    "Update feed invalid: the statement is not signed with the update key"},
        BadDownload{"Missing",
                    [](UpdateSite& site, const std::string& package) {
                        site.publish("0.3.0", package);
                        // The feed still offers the package; its address now answers 404. The body
                        // "gone" must not be taken for package bytes.
                        site.server.set(site.package_path("0.3.0"), {.status = 404, .body = "gone"});
                    },
                    "Update download failed: HTTP 404"}),
    [](const auto& info) { return std::string(info.param.name); });

// Offers that break a rule are refused before anything is downloaded.
struct BadOffer {
    const char* name;
    // Receives an offer that is valid in every field and spoils one of them, so the expected error
    // can have one cause.
    std::function<void(UpdateInfo&, const UpdateSite&)> change;
    // May hold {origin} and {base}, which site.fill replaces when the test runs, because the
    // site's address is not known when the table is written.
    std::string error;
};
void PrintTo(const BadOffer& c, std::ostream* os) { *os << c.name; }

class BadOfferTest : public UpdateInstallTest, public ::testing::WithParamInterface<BadOffer> {};

TEST_P(BadOfferTest, IsRefusedBeforeDownloading) {
    site.publish("0.3.0", package);
    // Built by hand so that the rules of download_and_install are tested on their own, without the
    // feed check refusing the offer first.
    UpdateInfo update{.version = "0.3.0",
                      .notes = "",
                      .date = "",
                      .url = site.base() + "korvane-admin-0.3.0-linux-x86_64",
                      .signature = site.key.sign_base64(package),
                      .sha256 = sha256_hex(package)};
    GetParam().change(update, site);

    auto installed = install(update);
    ASSERT_FALSE(installed.ok());
    // Compared in full, not as a prefix: these messages are built from the offer and the config,
    // with no system text in them.
    EXPECT_EQ(installed.error_text(), site.fill(GetParam().error));
    // The package is really published at this path, so zero hits means that it was not requested,
    // rather than that it was not found.
    EXPECT_EQ(site.server.hits(site.package_path("0.3.0")), 0);
    EXPECT_TRUE(events.empty());
    expect_program_untouched();
}

// The running version is 0.2.0 in these tests. The valid offer of 0.3.0 passes the version rule,
// while 0.2.0 fails as well as 0.1.0, because an equal version is not newer.
INSTANTIATE_TEST_SUITE_P(
    Offers, BadOfferTest,
    ::testing::Values(BadOffer{"SameVersion", [](UpdateInfo& u, const UpdateSite&) { u.version = "0.2.0"; },
                               "Update refused: version 0.2.0 is not newer than the running 0.2.0"},
                      BadOffer{"OlderVersion", [](UpdateInfo& u, const UpdateSite&) { u.version = "0.1.0"; },
                               "Update refused: version 0.1.0 is not newer than the running 0.2.0"},
                      BadOffer{"MalformedVersion", [](UpdateInfo& u, const UpdateSite&) { u.version = "latest"; },
                               "Update refused: \"latest\" is not a semantic version"},
                      BadOffer{"AddressOutsideTheSite",
                               [](UpdateInfo& u, const UpdateSite& site) {
                                   // The same server but a path outside the release site, so
                                   // comparing the host alone would let it through.
                                   u.url = site.server.origin() + "/korvane-admin-0.3.0-linux-x86_64";
                               },
                               "Update refused: the package address \"{origin}/korvane-admin-0.3.0-linux-x86_64\" is "
                               "outside the release site {base}"},
                      BadOffer{"MalformedSignature", [](UpdateInfo& u, const UpdateSite&) { u.signature = "abc"; },
                               "Update refused: the package signature is not Base64 of 64 bytes"},
                      BadOffer{"MalformedDigest", [](UpdateInfo& u, const UpdateSite&) { u.sha256 = "abc"; },
                               "Update refused: the SHA-256 \"abc\" is not 64 lowercase hexadecimal digits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateInstallTest, AMalformedPublicKeyRefusesEveryPackage) {
    site.publish("0.3.0", package);
    // Well-formed Base64, but its 4 characters give 3 bytes instead of 32, so the length is what
    // gets refused.
    site.config.public_key = "AAAA";
    auto installed = check_and_install();
    EXPECT_EQ(installed.error_text(), "Update verification failed: the update public key is not Base64 of 32 bytes");
    // Although the message speaks of verification, the key is examined before the package is
    // requested.
    EXPECT_EQ(site.server.hits(site.package_path("0.3.0")), 0);
    expect_program_untouched();
}

struct BadLocation {
    const char* name;
    // A function rather than a path, because the site's temporary folder exists only once the test
    // is running.
    std::function<std::filesystem::path(const UpdateSite&)> install_path;
    // Looked for anywhere in the text, since a path may stand before or after it.
    std::string error;
};
void PrintTo(const BadLocation& c, std::ostream* os) { *os << c.name; }

class BadLocationTest : public UpdateInstallTest, public ::testing::WithParamInterface<BadLocation> {};

// Checked before the download: nothing is fetched for a place that cannot take it.
TEST_P(BadLocationTest, FailsBeforeDownloading) {
    site.publish("0.3.0", package);
    // Set before check_and_install, which passes the config on to the updater.
    site.config.install_path = GetParam().install_path(site);
    auto installed = check_and_install();
    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error_text(), StartsWith("Update install failed: "));
    EXPECT_THAT(installed.error_text(), HasSubstr(GetParam().error));
    EXPECT_EQ(site.server.hits(site.package_path("0.3.0")), 0);
    expect_program_untouched();
}

// /proc/self/status is a regular file, so it passes the check that refuses AFolder and fails at
// creating a file beside it. The expected text ends at /proc/ because the resolved path goes on
// with the process id.
INSTANTIATE_TEST_SUITE_P(
    Locations, BadLocationTest,
    ::testing::Values(BadLocation{"MissingFolder",
                                  [](const UpdateSite& site) { return site.dir.path() / "gone" / "korvane-admin"; },
                                  "cannot find the program file"},
                      BadLocation{"AFolder", [](const UpdateSite& site) { return site.program.parent_path(); },
                                  "is not a regular file"},
                      // A folder where not even root may create files.
                      BadLocation{"ReadOnlyFolder",
                                  [](const UpdateSite&) { return std::filesystem::path("/proc/self/status"); },
                                  "cannot create a file in /proc/"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateInstallTest, AFailedReplaceRemovesTheTemporaryFile) {
    site.publish("0.3.0", package);
    // Once the download is complete, a folder takes the program's place, so
    // the final rename fails.
    auto update = updater::check_for_update(site.config);
    ASSERT_TRUE(update.ok() && update->has_value());
    // Calls the updater directly because this callback has to act on the disk, not record events.
    // The test relies on Finished being reported before the new file is renamed into place.
    auto installed = updater::download_and_install(site.config, **update, [&](const UpdateProgress& p) {
        if (p.event != Event::Finished) return;
        // The file has to go first: create_directories cannot make a folder where a regular file
        // has the name.
        std::filesystem::remove(site.program);
        std::filesystem::create_directories(site.program / "in-the-way");
    });
    ASSERT_FALSE(installed.ok());
    EXPECT_THAT(installed.error_text(),
                StartsWith("Update install failed: cannot replace " + site.program.string() + ": "));
    // The one name left is now the folder made in the callback, so the temporary file is gone
    // although the rename failed.
    EXPECT_THAT(site.program_folder(), ElementsAre("korvane-admin"));
    EXPECT_TRUE(std::filesystem::exists(site.program / "in-the-way"));
}

// Fixes the JSON the page reads: an unknown size leaves contentLength out instead of sending null
// or 0, but keeps an empty data object, while Finished has no data key at all. The parentheses
// around the expected values keep the macro from splitting them at their commas.
TEST(UpdateProgressJson, HasThePageShape) {
    using nlohmann::json;
    EXPECT_EQ(updater::progress_json({.event = Event::Started, .content_length = 42}),
              (json{{"event", "Started"}, {"data", {{"contentLength", 42}}}}));
    EXPECT_EQ(updater::progress_json({.event = Event::Started}),
              (json{{"event", "Started"}, {"data", json::object()}}));
    EXPECT_EQ(updater::progress_json({.event = Event::Progress, .chunk_length = 7}),
              (json{{"event", "Progress"}, {"data", {{"chunkLength", 7}}}}));
    EXPECT_EQ(updater::progress_json({.event = Event::Finished}), (json{{"event", "Finished"}}));
}

}  // namespace
}  // namespace kx::test
