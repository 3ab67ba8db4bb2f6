// Generated secrets, identifiers and the connection key; shell text helpers.
#include <gtest/gtest.h>

#include <sodium.h>

#include <set>

#include "installer/install/server_identity.hpp"
#include "installer/install/shell_text.hpp"
#include "support/text_shape.hpp"

namespace kx::installer {
namespace {

// Forty secrets of 64 characters give the 2560 draws over which the set of seen characters must
// reach the alphabet's full 50. The membership check runs first for each character, so a stray one
// stops the test instead of inflating that count.
TEST(ServerIdentity, SecretsUseOnlyTheAlphabetAndReachAllOfIt) {
    EXPECT_EQ(kSecretAlphabet.size(), 50u);
    std::set<char> seen;
    for (int i = 0; i < 40; ++i) {
        const std::string secret = random_secret(64);
        ASSERT_EQ(secret.size(), 64u);
        for (char c : secret) {
            ASSERT_NE(kSecretAlphabet.find(c), std::string_view::npos) << c;
            seen.insert(c);
        }
    }
    EXPECT_EQ(seen.size(), 50u);  // 2560 draws miss a character with probability ~1e-20
    EXPECT_NE(random_secret(24), random_secret(24));
}

TEST(ServerIdentity, UuidIsVersionFour) {
    for (int i = 0; i < 50; ++i) {
        const std::string id = uuid_v4();
        EXPECT_TRUE(test::is_uuid_v4(id)) << id;
    }
}

// The shape checks that the identity tests rely on refuse near misses.
TEST(ServerIdentity, ShapeChecksRefuseNearMisses) {
    EXPECT_TRUE(test::is_uuid_v4("0f1e2d3c-4b5a-4697-8877-665544332211"));
    for (const char* wrong : {"0f1e2d3c-4b5a-5697-8877-665544332211", "0f1e2d3c-4b5a-4697-c877-665544332211",
                              "0F1E2D3C-4b5a-4697-8877-665544332211", "0f1e2d3c-4b5a-4697-8877-66554433221",
                              "0f1e2d3c4b5a-4697-8877-6655443322112", "0f1e2d3c-4b5a-4697-8877-66554433221g"}) {
        EXPECT_FALSE(test::is_uuid_v4(wrong)) << wrong;
    }
    for (const char* right : {"2026-12-15T04:05:06+00:00", "2026-12-15T04:05:06.120+00:00",
                              "2026-12-15T04:05:06.123400+00:00", "2026-12-15T04:05:06.123456789+00:00"}) {
        EXPECT_TRUE(test::is_rfc3339_utc(right)) << right;
    }
    for (const char* wrong : {"2026-12-15T04:05:06Z", "2026-12-15T04:05:06.12+00:00", "2026-12-15 04:05:06+00:00",
                              "2026-12-15T04:05:06.1234567890+00:00", "2026-1a-15T04:05:06+00:00"}) {
        EXPECT_FALSE(test::is_rfc3339_utc(wrong)) << wrong;
    }
    EXPECT_TRUE(test::is_drawn_from("abcab", "abc", 5));
    EXPECT_FALSE(test::is_drawn_from("abcab", "abc", 4));
    EXPECT_FALSE(test::is_drawn_from("abdab", "abc", 5));
}

TEST(ServerIdentity, Rfc3339WritesOnlyTheFractionDigitsNeeded) {
    using namespace std::chrono;
    // The base falls on a whole second, so the fraction added by a case is the only part below a
    // second. The fraction is written in groups of three digits: none for zero, then 3, 6 or 9,
    // which is why 123400 microseconds keeps its two trailing zeros.
    const auto base = sys_days{year{2026} / 12 / 15} + hours(4) + minutes(5) + seconds(6);
    const std::pair<system_clock::duration, const char*> cases[] = {
        {nanoseconds(0), "2026-12-15T04:05:06+00:00"},
        {milliseconds(120), "2026-12-15T04:05:06.120+00:00"},
        {microseconds(123400), "2026-12-15T04:05:06.123400+00:00"},
        {nanoseconds(123456789), "2026-12-15T04:05:06.123456789+00:00"},
    };
    for (const auto& [fraction, text] : cases) {
        EXPECT_EQ(rfc3339_utc(time_point_cast<system_clock::duration>(base) + fraction), text);
    }
}

TEST(ServerIdentity, ConnectionKeyIsBase64OfSortedCompactJson) {
    const std::string key = connection_key("[fd00::5]", "id-1", "2026-12-15T04:05:06+00:00");
    ASSERT_EQ(key.rfind("KVX-", 0), 0u);
    const std::string b64 = key.substr(4);
    // Decoded bytes never outnumber their Base64 characters, so a buffer of that size is enough
    // until the real length is known.
    std::string json(b64.size(), '\0');
    std::size_t length = 0;
    ASSERT_EQ(sodium_base642bin(reinterpret_cast<unsigned char*>(json.data()), json.size(), b64.data(), b64.size(),
                                nullptr, &length, nullptr, sodium_base64_VARIANT_ORIGINAL),
              0);
    json.resize(length);
    EXPECT_EQ(json,
              R"({"created_at":"2026-12-15T04:05:06+00:00","port":8443,"server_id":"id-1","server_url":"[fd00::5]"})");
}

TEST(ShellText, QuotesMasksAndReadsCheckedAnswers) {
    // Inside single quotes nothing can be escaped, so each quote closes the string, adds a
    // double-quoted quote and reopens it. The final pair of quotes is the empty string reopened
    // after the last one.
    EXPECT_EQ(shell_quote("https://a/b?x='y'"), "'https://a/b?x='\"'\"'y'\"'\"''");
    EXPECT_EQ(mask("pw 'abc' and 'abc'", "abc"), "pw '***' and '***'");
    // An empty secret occurs at every position of a text, so it has to leave the text alone.
    EXPECT_EQ(mask("text", ""), "text");
    EXPECT_EQ(checked_failure(""), std::nullopt);
    // The failure text comes back without its trailing newline, while an empty answer counts as no
    // failure.
    EXPECT_EQ(checked_failure("[exit 100] E: broken\n"), "[exit 100] E: broken");
    EXPECT_EQ(sftp_write_text("/opt/korvane/.env", 0600), "sftp write /opt/korvane/.env (mode 0600)");
}

}  // namespace
}  // namespace kx::installer
