/*
 * Checks is_newer_version, which takes the candidate first and the current version second and
 * answers yes, no or an error. Ordered pairs are tried in both directions, build metadata must not
 * affect the result, and malformed text must give an error on either side instead of a plain no.
 */
#include "updater/semver.hpp"

#include <gtest/gtest.h>

namespace kx::updater {
namespace {

struct Ordering {
    const char* lower;
    const char* higher;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Ordering. It makes a failing case print as "0.2.0 < 0.10.0" instead of raw bytes.
void PrintTo(const Ordering& o, std::ostream* os) { *os << o.lower << " < " << o.higher; }

class SemverOrderTest : public ::testing::TestWithParam<Ordering> {};

TEST_P(SemverOrderTest, HigherFollowsLower) {
    // The reverse check matters: a function that always answered yes would pass the first line
    // alone.
    auto [lower, higher] = GetParam();
    EXPECT_TRUE(is_newer_version(higher, lower).value());
    EXPECT_FALSE(is_newer_version(lower, higher).value());
}

// The precedence examples of semver.org plus numeric (not textual) order.
INSTANTIATE_TEST_SUITE_P(Precedence, SemverOrderTest,
                         ::testing::Values(Ordering{"0.2.0", "0.2.1"}, Ordering{"0.2.0", "0.10.0"},
                                           Ordering{"0.9.9", "1.0.0"}, Ordering{"1.0.0-alpha", "1.0.0-alpha.1"},
                                           Ordering{"1.0.0-alpha.1", "1.0.0-alpha.beta"},
                                           Ordering{"1.0.0-alpha.beta", "1.0.0-beta"},
                                           Ordering{"1.0.0-beta.2", "1.0.0-beta.11"},
                                           Ordering{"1.0.0-beta.11", "1.0.0-rc.1"}, Ordering{"1.0.0-rc.1", "1.0.0"},
                                           Ordering{"1.0.0", "1.0.1-alpha"}, Ordering{"1.0.0-9", "1.0.0-10"},
                                           Ordering{"18446744073709551614.0.0", "18446744073709551615.0.0"}));

// Neither direction is newer, which means that the two versions rank as equal.
TEST(Semver, BuildMetadataDoesNotMakeAVersionNewer) {
    EXPECT_FALSE(is_newer_version("0.2.0+build.7", "0.2.0").value());
    EXPECT_FALSE(is_newer_version("0.2.0", "0.2.0+build.7").value());
    EXPECT_FALSE(is_newer_version("0.2.0", "0.2.0").value());
}

class MalformedSemverTest : public ::testing::TestWithParam<const char*> {};

// The candidates include ones that a lenient parser would rank above 0.2.0, so an error, not just
// a false result, is required.
TEST_P(MalformedSemverTest, IsAnErrorNeverNewer) {
    auto newer = is_newer_version(GetParam(), "0.2.0");
    ASSERT_FALSE(newer.ok());
    EXPECT_EQ(newer.error_text(), "\"" + std::string(GetParam()) + "\" is not a semantic version");
    EXPECT_FALSE(is_newer_version("0.2.0", GetParam()).ok());
}

// Covers missing or extra parts, leading zeros, stray blanks, empty identifiers and characters
// outside the allowed set. 18446744073709551616 is one more than a 64-bit unsigned number can
// hold, while the value just below it is accepted in the ordering cases. The last entry is valid
// except for its trailing newline.
INSTANTIATE_TEST_SUITE_P(Forms, MalformedSemverTest,
                         ::testing::Values("", "1", "1.2", "1.2.3.4", "v1.2.3", "01.2.3", "1.02.3", "1.2.x", " 1.2.3",
                                           "1.2.3 ", "1.2.3-", "1.2.3+", "1.2.3-a..b", "1.2.3-01", "1.2.3+a_b",
                                           "1.-2.3", "18446744073709551616.0.0", "9.9.9-rc.1\n"));

}  // namespace
}  // namespace kx::updater
