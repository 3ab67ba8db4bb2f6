/*
 * Serves feeds from a loopback UpdateSite, runs check_for_update on them and compares the offer,
 * the error text and the newest sequence on record. A test first puts a feed on the site, through
 * publish, serve_feed or the raw server, and then hands the site's config to the check. Malformed
 * feeds come from a table of functions that build each one from the running site. Errors have two
 * prefixes: "Update check failed: " when no feed was obtained, "Update feed invalid: " when its
 * content was refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "build_settings.hpp"
#include "program_version.hpp"
#include "support/update_site.hpp"

namespace kx::test {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;
using updater::check_for_update;

class UpdateCheckTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a changed config, key, sequence or
    // newest_feed does not carry over into the next one.
    UpdateSite site;
};

TEST_F(UpdateCheckTest, OffersANewerVersionWithItsPackage) {
    site.publish("0.3.0", "package");
    auto update = check_for_update(site.config);
    ASSERT_TRUE(update.ok()) << update.error_text();
    ASSERT_TRUE(update->has_value());
    const auto& offer = **update;
    EXPECT_EQ(offer.version, "0.3.0");
    EXPECT_EQ(offer.notes, "Faster start");
    EXPECT_EQ(offer.date, "2026-12-01T10:00:00Z");
    EXPECT_EQ(offer.url, site.base() + "korvane-admin-0.3.0-linux-x86_64");
    EXPECT_EQ(offer.signature, site.key.sign_base64("package"));
    EXPECT_EQ(offer.sha256, sha256_hex("package"));
    // The comparison is exact: the JSON has these four keys and no others, so the offer's url,
    // signature and sha256 must stay out of it, and "package" is null.
    EXPECT_EQ(
        updater::update_json(offer),
        (nlohmann::json{
            {"version", "0.3.0"}, {"notes", "Faster start"}, {"date", "2026-12-01T10:00:00Z"}, {"package", nullptr}}));
}

TEST_F(UpdateCheckTest, NotesAndDateMayBeLeftOut) {
    // Without a "statement" in the feed, serve_feed adds a signed one. Nothing is served at "p",
    // yet the check succeeds: it judges the feed and does not need the package itself.
    site.serve_feed(
        {{"version", "1.0.0"},
         {"platforms", {{"linux-x86_64", {{"url", site.base() + "p"}, {"signature", site.key.sign_base64("")}}}}}});
    auto update = check_for_update(site.config);
    ASSERT_TRUE(update.ok()) << update.error_text();
    ASSERT_TRUE(update->has_value());
    EXPECT_EQ((*update)->notes, "");
    EXPECT_EQ((*update)->date, "");
}

class NotNewerFeedTest : public UpdateCheckTest, public ::testing::WithParamInterface<const char*> {};

// "Nothing newer" is a successful result without a value, distinct from an error.
TEST_P(NotNewerFeedTest, OffersNothing) {
    site.publish(GetParam(), "package");
    auto update = check_for_update(site.config);
    ASSERT_TRUE(update.ok()) << update.error_text();
    EXPECT_FALSE(update->has_value());
}

// By semantic versioning 0.2.0-rc.1 ranks below 0.2.0, and build metadata does not count, so
// 0.2.0+build.7 ranks equal to 0.2.0.
INSTANTIATE_TEST_SUITE_P(Versions, NotNewerFeedTest,
                         ::testing::Values("0.2.0", "0.1.9", "0.2.0-rc.1", "0.2.0+build.7"));

// The feed is a function because its URLs and signatures depend on the port and key of a site that
// exists only once the test runs. For the same reason `error` may hold "{base}", which is filled
// in during the test.
struct BadFeed {
    const char* name;
    std::function<nlohmann::json(const UpdateSite&)> feed;  // null: the body is not JSON at all
    std::string error;
};
// GoogleTest finds this overload by argument type and prints the case's name in place of the
// object's raw bytes.
void PrintTo(const BadFeed& c, std::ostream* os) { *os << c.name; }

// Carries no statement, so serve_feed signs a matching one and the case can fail only on what the
// feed itself says.
nlohmann::json feed_with_package(const std::string& url, const std::string& signature) {
    return {{"version", "0.3.0"}, {"platforms", {{"linux-x86_64", {{"url", url}, {"signature", signature}}}}}};
}

// The package signature is well formed and made with the site's key, which leaves the URL as the
// part under test.
nlohmann::json feed_with_url(const UpdateSite& site, const std::string& url) {
    return feed_with_package(url, site.key.sign_base64("package"));
}

// An offer for this platform whose signed statement is `statement` (an
// object or its exact text), signed with the site's key.
nlohmann::json feed_with_statement(const UpdateSite& site, const nlohmann::json& statement) {
    // Since the feed already has a "statement", serve_feed sends it as it stands. The signature is
    // good even for a malformed statement, so the refusal must come from the statement's content.
    auto feed = feed_with_url(site, site.base() + "p");
    UpdateSite::attach_statement(feed, statement, site.key);
    return feed;
}

// Version and platform match feed_with_package, so a case that changes one field of this statement
// is wrong in that field alone.
nlohmann::json signed_digest(const std::string& sha256) {
    return {{"sequence", 1}, {"version", "0.3.0"}, {"platforms", {{"linux-x86_64", {{"sha256", sha256}}}}}};
}

class BadFeedTest : public UpdateCheckTest, public ::testing::WithParamInterface<BadFeed> {};

TEST_P(BadFeedTest, IsRefusedWithItsReason) {
    const auto& bad = GetParam();
    // An empty std::function tests false. The HTML goes out with the default status 200, so the
    // fetch succeeds and the refusal comes from parsing the body.
    if (bad.feed)
        site.serve_feed(bad.feed(site));
    else
        site.server.set(site.feed_path(), {.body = "<html>maintenance</html>"});
    auto update = check_for_update(site.config);
    ASSERT_FALSE(update.ok());
    EXPECT_THAT(update.error_text(), StartsWith("Update feed invalid: "));
    // fill turns "{base}" into this run's address, whose port is known only now.
    EXPECT_THAT(update.error_text(), HasSubstr(site.fill(bad.error)));
}

INSTANTIATE_TEST_SUITE_P(
    Feeds, BadFeedTest,
    ::testing::Values(
        BadFeed{"NotJson", nullptr, "the feed is not a JSON object"},
        BadFeed{"NotAnObject", [](const UpdateSite&) { return nlohmann::json::array({"0.3.0"}); },
                "the feed is not a JSON object"},
        BadFeed{"NoVersion",
                [](const UpdateSite&) {
                    // An empty "platforms" offers nothing for this platform either. As the
                    // expected text names the version, the version has to be checked before the
                    // platform is looked up; the other version cases and the "notes" case rely on
                    // the same order.
                    return nlohmann::json{{"platforms", nlohmann::json::object()}};
                },
                "\"version\" is missing or not a text"},
        BadFeed{"NumericVersion",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", 3}, {"platforms", nlohmann::json::object()}};
                },
                "\"version\" is missing or not a text"},
        BadFeed{"MalformedVersion",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", "0.3"}, {"platforms", nlohmann::json::object()}};
                },
                "\"0.3\" is not a semantic version"},
        BadFeed{"PrefixedVersion",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", "v0.3.0"}, {"platforms", nlohmann::json::object()}};
                },
                "\"v0.3.0\" is not a semantic version"},
        BadFeed{"NotesNotText",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", "0.3.0"}, {"notes", 1}, {"platforms", nlohmann::json::object()}};
                },
                "\"notes\" is not a text"},
        BadFeed{"NoPlatforms",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", "0.3.0"}};
                },
                "\"platforms\" is missing or not an object"},
        BadFeed{"OtherPlatformOnly",
                [](const UpdateSite& site) {
                    // The missing platform is the one set in the site's config, not the one the
                    // test runs on.
                    return nlohmann::json{
                        {"version", "0.3.0"},
                        {"platforms", {{"linux-aarch64", {{"url", site.base() + "p"}, {"signature", ""}}}}}};
                },
                "no package for linux-x86_64"},
        BadFeed{"NoUrl",
                [](const UpdateSite&) {
                    return nlohmann::json{{"version", "0.3.0"}, {"platforms", {{"linux-x86_64", {{"signature", ""}}}}}};
                },
                "linux-x86_64: \"url\" is missing or not a text"},
        BadFeed{"SignatureNotBase64",
                [](const UpdateSite& site) { return feed_with_package(site.base() + "p", "not base64!"); },
                "the package signature is not Base64 of 64 bytes"},
        BadFeed{"SignatureTooShort",
                [](const UpdateSite& site) { return feed_with_package(site.base() + "p", "c2hvcnQ="); },
                "the package signature is not Base64 of 64 bytes"},
        BadFeed{"OtherHost",
                [](const UpdateSite& site) { return feed_with_url(site, "https://downloads.example.com/downloads/p"); },
                "is outside the release site {base}"},
        BadFeed{"PlainHttp",
                [](const UpdateSite& site) { return feed_with_url(site, "http" + site.base().substr(5) + "p"); },
                "is outside the release site {base}"},
        BadFeed{"ParentSegment",
                [](const UpdateSite& site) { return feed_with_url(site, site.base() + "../admin-tool"); },
                "is outside the release site {base}"},
        BadFeed{"EscapedParentSegment",
                [](const UpdateSite& site) { return feed_with_url(site, site.base() + "a/%2e%2e/%2e%2e/p"); },
                "is outside the release site {base}"},
        BadFeed{"SiblingFolder",
                [](const UpdateSite& site) { return feed_with_url(site, site.server.origin() + "/downloads-old/p"); },
                "is outside the release site {base}"},
        BadFeed{"TheFolderItself", [](const UpdateSite& site) { return feed_with_url(site, site.base()); },
                "is outside the release site {base}"},
        BadFeed{"WithQuery", [](const UpdateSite& site) { return feed_with_url(site, site.base() + "p?redirect=1"); },
                "is outside the release site {base}"},
        BadFeed{"NoStatement",
                [](const UpdateSite& site) {
                    auto feed = feed_with_url(site, site.base() + "p");
                    // Null keeps the key present. If it were erased, serve_feed would add a signed
                    // statement and the feed would be accepted.
                    feed["statement"] = nullptr;
                    return feed;
                },
                "\"statement\" is missing or not a text"},
        BadFeed{"NoStatementSignature",
                [](const UpdateSite& site) {
                    auto feed = feed_with_statement(site, signed_digest(sha256_hex("package")));
                    // Erased after signing, so the statement stays in the feed and serve_feed does
                    // not sign a new one.
                    feed.erase("statementSignature");
                    return feed;
                },
                "\"statementSignature\" is missing or not a text"},
        BadFeed{"StatementSignatureNotBase64",
                [](const UpdateSite& site) {
                    auto feed = feed_with_statement(site, signed_digest(sha256_hex("package")));
                    // The same text as in SignatureTooShort: the length rule of 64 bytes, the size
                    // of a libsodium crypto_sign signature, holds for both signatures.
                    feed["statementSignature"] = "c2hvcnQ=";
                    return feed;
                },
                "the statement signature is not Base64 of 64 bytes"},
        BadFeed{"StatementNotJson", [](const UpdateSite& site) { return feed_with_statement(site, "0.3.0 for all"); },
                "the statement is not a JSON object"},
        BadFeed{"StatementWithoutSequence",
                [](const UpdateSite& site) {
                    auto statement = signed_digest(sha256_hex("package"));
                    // The field goes before signing, so the signature covers the shortened
                    // statement and still verifies. The cases below change their statements in the
                    // same order.
                    statement.erase("sequence");
                    return feed_with_statement(site, statement);
                },
                "the statement's \"sequence\" is missing or not a whole number"},
        BadFeed{"NegativeSequence",
                [](const UpdateSite& site) {
                    auto statement = signed_digest(sha256_hex("package"));
                    // Converted to an unsigned 64-bit number, -1 would become
                    // 18446744073709551615, and every feed with a smaller sequence would then
                    // count as older than one already seen.
                    statement["sequence"] = -1;
                    return feed_with_statement(site, statement);
                },
                "the statement's \"sequence\" is missing or not a whole number"},
        BadFeed{"StatementWithoutVersion",
                [](const UpdateSite& site) {
                    auto statement = signed_digest(sha256_hex("package"));
                    // The feed keeps its own "version"; that one does not stand in for the signed
                    // one.
                    statement.erase("version");
                    return feed_with_statement(site, statement);
                },
                "the statement's \"version\" is missing or not a text"},
        BadFeed{"StatementWithoutPlatforms",
                [](const UpdateSite& site) {
                    auto statement = signed_digest(sha256_hex("package"));
                    // An array instead of a missing key: the wrong type gets the same error text
                    // as absence.
                    statement["platforms"] = nlohmann::json::array();
                    return feed_with_statement(site, statement);
                },
                "the statement's \"platforms\" is missing or not an object"},
        BadFeed{"SignedDigestWithoutSha256",
                [](const UpdateSite& site) {
                    auto statement = signed_digest("");
                    // Leaves the platform's entry in place as an empty object, so the error is
                    // about the digest and not about a missing platform.
                    statement["platforms"]["linux-x86_64"].erase("sha256");
                    return feed_with_statement(site, statement);
                },
                "the statement's linux-x86_64: \"sha256\" is missing or not a text"},
        BadFeed{"SignedDigestInCapitals",
                [](const UpdateSite& site) {
                    std::string upper = sha256_hex("package");
                    // The value is still the right digest, only spelled differently. The cast
                    // matters because toupper is undefined for negative char values.
                    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                    return feed_with_statement(site, signed_digest(upper));
                },
                "is not 64 lowercase hexadecimal digits"},
        BadFeed{"SignedDigestTooShort",
                [](const UpdateSite& site) {
                    // Dropping the first two digits leaves 62, all still lowercase hexadecimal, so
                    // only the length is wrong.
                    return feed_with_statement(site, signed_digest(sha256_hex("package").substr(2)));
                },
                "is not 64 lowercase hexadecimal digits"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, AFeedOlderThanTheNewestSeenIsRefused) {
    // Has to be set before publish, which signs the statement with the current sequence.
    site.sequence = 7;
    site.publish("0.3.0", "package");
    ASSERT_TRUE(check_for_update(site.config).ok());
    EXPECT_EQ(site.newest_feed, 7u);

    // A signed feed of an earlier release, served again.
    site.sequence = 6;
    site.publish("0.2.1", "package");
    auto older = check_for_update(site.config);
    ASSERT_FALSE(older.ok());
    EXPECT_EQ(older.error_text(),
              "Update feed invalid: the feed (sequence 6) is older than one already seen (sequence 7)");
    // The refusal must not lower the record: at 6, the same old feed would pass the next check.
    EXPECT_EQ(site.newest_feed, 7u);
}

// Each check with a verified feed moves the record up to its sequence; a
// feed that does not verify moves nothing.
TEST_F(UpdateCheckTest, OnlyVerifiedFeedsMoveTheNewestSeen) {
    struct Step {
        const char* name;
        std::uint64_t sequence;
        const char* version;
        bool forged;
        std::uint64_t newest_after;
    };
    // The steps share one record, so their order matters. An equal sequence is accepted (3 after
    // 3), and 5 counts although version 0.1.0 brings no offer. The forged 9 leaves the record at
    // 5; had it been stored, the genuine 8 in the last step would be refused as older.
    const Step steps[] = {
        {"first feed", 3, "0.3.0", false, 3},
        {"the same feed again", 3, "0.3.0", false, 3},
        {"a later feed offering nothing newer", 5, "0.1.0", false, 5},
        {"a forged later feed", 9, "0.4.0", true, 5},
        {"a later feed", 8, "0.4.0", false, 8},
    };
    for (const auto& step : steps) {
        site.sequence = step.sequence;
        auto feed = feed_with_url(site, site.base() + "p");
        // Set before statement_for, which copies the feed's version into the statement.
        feed["version"] = step.version;
        // A forged step differs only in the signer of the statement; the package signature is
        // still by the site's key.
        UpdateSite::attach_statement(feed, site.statement_for(feed, "package"), step.forged ? SigningKey() : site.key);
        site.serve_feed(feed);
        auto update = check_for_update(site.config);
        // EXPECT rather than ASSERT lets the remaining steps run, and error_text is read only when
        // the check failed.
        EXPECT_EQ(update.ok(), !step.forged) << step.name << ": " << (update ? "" : update.error_text());
        EXPECT_EQ(site.newest_feed, step.newest_after) << step.name;
    }
}

TEST_F(UpdateCheckTest, AFeedThatCannotBeFetchedIsReported) {
    auto update = check_for_update(site.config);  // nothing published
    ASSERT_FALSE(update.ok());
    // A path without an answer gives 404, reported as a failed check and not as an invalid feed.
    EXPECT_EQ(update.error_text(), "Update check failed: HTTP 404");
}

TEST_F(UpdateCheckTest, TheSiteCertificateIsVerified) {
    site.publish("0.3.0", "package");
    site.config.trust_anchor_pem.clear();  // the test certificate is in no system store
    auto update = check_for_update(site.config);
    ASSERT_FALSE(update.ok());
    EXPECT_THAT(update.error_text(), StartsWith("Update check failed: "));
    EXPECT_THAT(update.error_text(), HasSubstr("certificate"));
    // The TLS handshake breaks off before a request is sent, so the server never sees one for the
    // feed.
    EXPECT_EQ(site.server.hits(site.feed_path()), 0);
}

TEST_F(UpdateCheckTest, TheReleaseSiteMustBeAnHttpsFolder) {
    for (std::string base : {"http" + site.base().substr(5), site.server.origin() + "/downloads"}) {
        site.config.feed_base = base;
        auto update = check_for_update(site.config);
        ASSERT_FALSE(update.ok());
        EXPECT_EQ(update.error_text(), "Update check failed: the release site address \"" + base +
                                           "\" is not an https:// folder ending in /");
    }
}

TEST(ProgramUpdaterConfig, ComesFromTheBuildSettings) {
    auto config = updater::program_updater_config();
    EXPECT_EQ(config.feed_base, build::release_downloads_base);
    EXPECT_EQ(config.public_key, build::update_public_key);
    EXPECT_EQ(config.current_version, build::program_version);
    EXPECT_TRUE(config.install_path.empty());
    // With no certificate of its own to trust, the program relies on the system store.
    EXPECT_TRUE(config.trust_anchor_pem.empty());
    // The platform depends on the machine the tests are built for.
    EXPECT_THAT(config.platform, ::testing::AnyOf("linux-x86_64", "linux-aarch64"));
}

}  // namespace
}  // namespace kx::test
