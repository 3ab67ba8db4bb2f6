// The nesting limit on JSON from outside: brackets count only outside
// strings, and a string ends only at a quote that is not escaped.
#include <gtest/gtest.h>

#include <string>

#include "core/app/bounded_json.hpp"

namespace kx {
namespace {

// A depth of 2 gives "[[]]". The text is well-formed at any depth above zero, so only the nesting
// limit can refuse it.
std::string arrays(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

std::string repeated(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
}

TEST(BoundedJson, CountsOnlyTheBracketsOutsideStrings) {
    const std::string too_deep = "nesting deeper than 64 levels";
    struct Case {
        const char* what;
        std::string text;
        bool taken;
    };
    // The two escape cases catch a scanner that misjudges where a string ends: it would take the
    // 101 arrays that follow for string content and miss them. The later cases are the reverse,
    // such as 50 repeats of four brackets, 200 in all, that lie within a string and must not
    // count.
    const Case cases[] = {
        {"at the limit", arrays(kMaxJsonNesting), true},
        {"one level past it", arrays(kMaxJsonNesting + 1), false},
        {"an escaped quote before deep nesting", R"({"s":"a\"b","d":)" + arrays(101) + "}", false},
        {"a string ending in an escaped backslash", R"({"s":"a\\","d":)" + arrays(101) + "}", false},
        {"brackets inside a string", R"({"s":")" + std::string(200, '[') + R"("})", true},
        {"brackets after escaped quotes inside a string", R"({"s":")" + repeated(R"(\"[[[[)", 50) + R"("})", true},
        {"brackets after escaped backslashes inside a string", R"(["\\\\)" + std::string(100, '{') + R"("])", true},
    };
    for (const Case& c : cases) {
        auto parsed = parse_bounded_json(c.text);
        // Comparing the whole error text means that a refusal for another reason, such as a syntax
        // error, fails the case too.
        EXPECT_EQ(parsed ? "taken" : parsed.error_text(), c.taken ? "taken" : too_deep) << c.what;
    }
}

}  // namespace
}  // namespace kx
