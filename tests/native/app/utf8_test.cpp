#include "core/app/utf8.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

const std::string kReplacement = "\xEF\xBF\xBD";

TEST(Utf8, BrokenSequencesAreReplacedOnceForEachLongestBrokenStart) {
    struct Case {
        const char* what;
        std::string text;
        std::string replaced;
    };
    const std::string r = kReplacement;
    const Case cases[] = {
        {"well-formed text", "Олена Zoë 😀", "Олена Zoë 😀"},
        {"a stray continuation byte", "a\x80z", "a" + r + "z"},
        {"a lead byte no sequence starts with", "a\xFFz", "a" + r + "z"},
        {"an overlong form", "\xC0\xAF", r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"a three-byte sequence cut after two", "\xE2\x82z", r + "z"},
        {"a four-byte sequence cut at the end", "ok\xF0\x9F\x98", "ok" + r},
        {"a sequence broken by a new lead", "\xE2\x82\xE2\x82\xAC", r + "\xE2\x82\xAC"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(replace_invalid_utf8(c.text), c.replaced);
        EXPECT_EQ(is_valid_utf8(c.text), c.text == c.replaced);
        EXPECT_TRUE(is_valid_utf8(replace_invalid_utf8(c.text)));
    }
}

}  // namespace
}  // namespace kx
