// The signed release manifest against a local HTTPS release site.
#include <gtest/gtest.h>

#include <sodium.h>

#include "installer/manifest/manifest.hpp"
#include "support/release_site_server.hpp"

namespace kx::installer {
namespace {

using test::ReleaseSiteServer;

// SHA-256 in hexadecimal takes 64 characters, so this passes the length check that a 63-character
// digest fails below.
const std::string kDigest(64, 'a');

// The notes mix an escaped quote, a backslash, a plain slash, a tab and non-ASCII letters, so
// signing and verifying must agree on how each is written in the canonical form. The raw string is
// closed and reopened around kDigest to splice the digest in. Callers get their own copy and may
// change it freely.
Json sample_manifest() {
    return Json::parse(R"({
        "server": {"linux-x64": {"version": "1.4.2", "sha256": ")" +
                       kDigest + R"(",
                                 "url": "https://cdn.example/korvane-server"}},
        "client": {"windows": {"version": "2.0.1", "sha256": ")" +
                       kDigest + R"(", "url": "https://cdn.example/a.exe"},
                   "linux": {"version": "2.0.1", "sha256": ")" +
                       kDigest + R"(", "url": "https://cdn.example/a.deb"}},
        "notes": "Fixes \"quoted\" text, a\\backslash, a/slash, tab\t and é ✓",
        "published": 20261215
    })");
}

// One release site serves the whole suite, because its key and certificate can stay the same
// between tests. What it serves is shared state, so SetUp takes the manifest away and each test
// has to put its own before a fetch can succeed.
class ManifestTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { site_ = new ReleaseSiteServer(); }
    static void TearDownTestSuite() {
        delete site_;
        site_ = nullptr;
    }
    void SetUp() override { site_->remove("manifest.json"); }

    static ReleaseSiteServer* site_;
};
ReleaseSiteServer* ManifestTest::site_ = nullptr;

TEST(CanonicalJson, SortsMembersAtEveryDepthAndEscapesOnlyWhatIsRequired) {
    const Json value = Json::parse(
        "{\"b\": [ {\"z\": 1, \"a\": \"x/y\\u0001\\u001f\\b\\f\\n\\r\\t\\\"\\\\\"} ], \"A\": \"\xc3\xa9\", \"a\": -5}");
    EXPECT_EQ(canonical_json(value),
              "{\"A\":\"\xc3\xa9\",\"a\":-5,\"b\":[{\"a\":\"x/y\\u0001\\u001f\\b\\f\\n\\r\\t\\\"\\\\\",\"z\":1}]}");
}

// Each case serves one manifest text; the result is what fetching and
// verifying it gives.
TEST_F(ManifestTest, VerifiesTheSignatureOverTheCanonicalForm) {
    const Json signed_manifest = site_->sign(sample_manifest());
    Json changed = signed_manifest;
    changed["server"]["linux-x64"]["version"] = "1.4.3";
    Json numeric = signed_manifest;
    numeric["signature"] = 12345;
    Json short_signature = signed_manifest;
    short_signature["signature"] = std::string(84, 'A');  // 63 bytes
    Json no_signature = signed_manifest;
    no_signature.erase("signature");
    Json bad_base64 = signed_manifest;
    bad_base64["signature"] = "not base64!";

    struct Case {
        const char* name;
        std::string text;
        std::string error;  // empty: verifies
    };
    const Case cases[] = {
        {"compact", signed_manifest.dump(), ""},
        {"re-indented", signed_manifest.dump(4), ""},
        {"reordered",
         "{\"signature_alg\":\"ed25519\",\"signature\":" + signed_manifest["signature"].dump() +
             ",\"published\":20261215,\"notes\":" + signed_manifest["notes"].dump() +
             ",\"client\":" + signed_manifest["client"].dump(1) +
             ",\"server\": {\"linux-x64\": {\"url\": \"https://cdn.example/korvane-server\", \"version\": \"1.4.2\", "
             "\"sha256\": \"" +
             kDigest + "\"}}}",
         ""},
        {"byte-order mark and trailing blank lines", "\xEF\xBB\xBF" + signed_manifest.dump(2) + "\n\n\r\n  \n", ""},
        {"changed value", changed.dump(2), "manifest signature invalid: manifest signature mismatch"},
        {"numeric signature", numeric.dump(), "manifest signature invalid: manifest has no signature"},
        {"no signature", no_signature.dump(), "manifest signature invalid: manifest has no signature"},
        {"63-byte signature", short_signature.dump(), "manifest signature invalid: signature not 64 bytes (got 63)"},
        {"signature not Base64", bad_base64.dump(),
         "manifest signature invalid: bad signature b64: invalid standard Base64 text"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        site_->put("manifest.json", c.text);
        auto manifest = load_downloads_manifest(site_->site());
        if (c.error.empty()) {
            ASSERT_TRUE(manifest.ok()) << manifest.error_text();
            EXPECT_EQ(manifest->at("signature"), signed_manifest["signature"]);
            EXPECT_EQ(manifest->at("signature_alg"), "ed25519");
            EXPECT_EQ(manifest->at("notes"), sample_manifest()["notes"]);
        } else {
            ASSERT_FALSE(manifest.ok());
            EXPECT_EQ(manifest.error_text(), c.error);
        }
    }
}

// The manifest is signed here by the Node script and not by the test site's own sign(), so the two
// sides must agree on the canonical form independently. It needs node on the search path, and
// KX_SOURCE_DIR to find the script.
TEST_F(ManifestTest, AcceptsAManifestSignedByTheReleaseSigningTool) {
    const auto dir = site_->dir();
    const std::string tool = std::string(KX_SOURCE_DIR) + "/dev/release-site/sign-manifest.mjs";
    auto keygen = test::run_process({"node", tool, "keygen", (dir / "vendor-key.pem").string()});
    ASSERT_EQ(keygen.exit_status, 0) << keygen.output;
    test::write_text(dir / "unsigned.json", sample_manifest().dump(2));
    auto signed_text =
        test::run_process({"node", tool, "sign", (dir / "vendor-key.pem").string(), (dir / "unsigned.json").string()});
    ASSERT_EQ(signed_text.exit_status, 0) << signed_text.output;

    // The first line that keygen prints is the public key. The newline has to go, since the key is
    // decoded as Base64 text.
    const std::string key = keygen.output.substr(0, keygen.output.find('\n'));
    EXPECT_TRUE(verify_manifest(signed_text.output, key).ok());
    // The same text fails under the site's key, which shows that the key passed in decides the
    // outcome.
    EXPECT_EQ(verify_manifest(signed_text.output, site_->public_key()).error_text(), "manifest signature mismatch");
}

TEST_F(ManifestTest, ReportsEachStageOfTheFetch) {
    // The reason phrase after the number is part of the expected text, including for a status as
    // rare as 451.
    site_->answer_status("manifest.json", 500);
    EXPECT_EQ(fetch_manifest(site_->site(), 10).error_text(), "manifest HTTP 500 Internal Server Error");
    site_->answer_status("manifest.json", 451);
    EXPECT_EQ(fetch_manifest(site_->site(), 10).error_text(), "manifest HTTP 451 Unavailable For Legal Reasons");
    // Removing the manifest also ends the fixed status set above, so the site answers 404 again.
    site_->remove("manifest.json");
    EXPECT_EQ(fetch_manifest(site_->site(), 10).error_text(), "manifest HTTP 404 Not Found");

    // Without the site's certificate as trust anchor the system store is
    // used, which does not know the self-signed certificate.
    ReleaseSite untrusted = site_->site();
    untrusted.trust_anchor_pem.clear();
    auto refused = fetch_manifest(untrusted, 10);
    ASSERT_FALSE(refused.ok());
    // The comparison stops at the prefix, and the full text is printed if it does not match.
    EXPECT_EQ(refused.error_text().rfind("fetch manifest: ", 0), 0u) << refused.error_text();

    ReleaseSite nobody = site_->site();
    // Nothing is expected to listen on this port, so the failure comes from connecting and not
    // from TLS, yet it carries the same prefix.
    nobody.downloads_base = "https://127.0.0.1:" + std::to_string(test::free_tcp_port()) + "/downloads/";
    EXPECT_EQ(fetch_manifest(nobody, 10).error_text().rfind("fetch manifest: ", 0), 0u);
}

// The key is checked in stages: Base64 first, then its length, then whether it is a usable curve
// point. Each bad key gets past the stages before its own, so every error names the stage that
// refused it.
TEST_F(ManifestTest, RejectsABadReleaseKey) {
    const std::string text = site_->sign(sample_manifest()).dump();
    unsigned char short_key[31] = {};
    // Both 31 and 32 bytes encode to 44 characters, which leaves room for the terminating NUL
    // here. The length of the text therefore cannot tell them apart, and the check has to count
    // decoded bytes.
    char short_b64[64];
    sodium_bin2base64(short_b64, sizeof short_b64, short_key, sizeof short_key, sodium_base64_VARIANT_ORIGINAL);
    EXPECT_EQ(verify_manifest(text, "%%%").error_text(), "bad pubkey b64: invalid standard Base64 text");
    EXPECT_EQ(verify_manifest(text, short_b64).error_text(), "pubkey not 32 bytes (got 31)");
    // The neutral element (y = 1): a point of small order, no usable key.
    unsigned char off_curve[32] = {1};
    char off_curve_b64[64];
    sodium_bin2base64(off_curve_b64, sizeof off_curve_b64, off_curve, sizeof off_curve, sodium_base64_VARIANT_ORIGINAL);
    EXPECT_EQ(verify_manifest(text, off_curve_b64).error_text(), "bad pubkey: not a valid Ed25519 point");
    // With a good key, the cut-off JSON is what fails. The site's key is used so that no key error
    // can come first.
    EXPECT_EQ(verify_manifest("{\"signature\": ", site_->public_key()).error_text().rfind("manifest parse: ", 0), 0u);
}

// The manifest is unsigned: pick_server_release reads the text it is given and leaves verification
// to its caller. An uppercase digest is accepted and returned in the same case, so a later
// comparison has to allow for both.
TEST(PickServerRelease, ReadsTheServerEntry) {
    Json manifest = sample_manifest();
    const std::string upper(64, 'F');
    manifest["server"]["linux-x64"]["sha256"] = upper;
    auto release = pick_server_release(manifest.dump());
    ASSERT_TRUE(release.ok()) << release.error_text();
    EXPECT_EQ(release->version, "1.4.2");
    EXPECT_EQ(release->sha256, upper);
    EXPECT_EQ(release->url, "https://cdn.example/korvane-server");
}

TEST(PickServerRelease, NamesWhatIsMissing) {
    // Applies one change to a fresh sample and returns the text. The parameter is generic so that
    // each lambda can be passed directly.
    auto with = [](auto change) {
        Json manifest = sample_manifest();
        change(manifest);
        return manifest.dump();
    };
    // The second member is the start of the expected error. A missing "server" and a missing
    // "linux-x64" give the same message, and a member of the wrong type counts as missing. The
    // last text nests 100 arrays, past the limit of 64, and must end in an error instead of deep
    // recursion.
    const std::pair<std::string, std::string> cases[] = {
        {with([](Json& m) { m.erase("server"); }),
         "manifest missing server.linux-x64 entry — run product-release.bat first?"},
        {with([](Json& m) { m["server"].erase("linux-x64"); }),
         "manifest missing server.linux-x64 entry — run product-release.bat first?"},
        {with([](Json& m) { m["server"]["linux-x64"].erase("version"); }), "server.linux-x64.version missing"},
        {with([](Json& m) { m["server"]["linux-x64"]["sha256"] = 5; }), "server.linux-x64.sha256 missing"},
        {with([](Json& m) { m["server"]["linux-x64"].erase("url"); }), "server.linux-x64.url missing"},
        {with([](Json& m) { m["server"]["linux-x64"]["sha256"] = std::string(63, 'a'); }),
         "server.linux-x64.sha256 invalid length 63"},
        {"[1, 2", "manifest parse: "},
        {std::string(100, '[') + std::string(100, ']'), "manifest parse: nesting deeper than 64 levels"},
    };
    for (const auto& [text, error] : cases) {
        SCOPED_TRACE(error);
        auto release = pick_server_release(text);
        ASSERT_FALSE(release.ok());
        // Comparing only as many characters as the expected text has lets the "manifest parse: "
        // case pass whatever detail the parser adds.
        EXPECT_EQ(release.error_text().substr(0, error.size()), error);
    }
}

TEST_F(ManifestTest, InstallStagePrefixesEveryError) {
    Json changed = site_->sign(sample_manifest());
    // Changed after signing, so the signature check fails before the server entry is looked at.
    changed["published"] = 1;
    site_->put("manifest.json", changed.dump());
    EXPECT_EQ(load_server_release(site_->site()).error_text(),
              "manifest verification failed: manifest signature invalid: manifest signature mismatch");

    Json no_server = sample_manifest();
    // Erased before signing, so the signature is good and the error comes from picking the server
    // entry.
    no_server.erase("server");
    site_->put("manifest.json", site_->sign(no_server).dump());
    EXPECT_EQ(load_server_release(site_->site()).error_text(),
              "manifest verification failed: manifest missing server.linux-x64 entry — run product-release.bat first?");
    EXPECT_TRUE(load_downloads_manifest(site_->site()).ok());  // the agent downloads need no server entry

    site_->answer_status("manifest.json", 503);
    EXPECT_EQ(load_server_release(site_->site()).error_text(),
              "manifest verification failed: manifest HTTP 503 Service Unavailable");

    // Putting a manifest replaces the 503 set above, and the same call then succeeds without a
    // prefix or any other trace of the earlier failures.
    site_->put("manifest.json", site_->sign(sample_manifest()).dump());
    auto release = load_server_release(site_->site());
    ASSERT_TRUE(release.ok()) << release.error_text();
    EXPECT_EQ(release->version, "1.4.2");
}

}  // namespace
}  // namespace kx::installer
