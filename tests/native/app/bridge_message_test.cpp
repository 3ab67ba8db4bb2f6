/*
 * Feeds message texts to read_bridge_message and checks the kind, name and args it returns, or the
 * start of its error. The table covers defaults for left-out members, wrong types, broken JSON and
 * the nesting limit.
 */
#include "core/app/bridge_message.hpp"
#include "core/app/bounded_json.hpp"

#include <gtest/gtest.h>

#include <string>

namespace kx {
namespace {

// nested(2, "x") gives "[[x]]"; depth counts the brackets on each side.
std::string nested(int depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// kind, name and args are compared only when ok is true.
struct ReadCase {
    std::string text;
    bool ok;
    const char* kind;
    const char* name;
    Json args;
};

TEST(BridgeMessage, ReadsACallOrRefusesTheMessage) {
    // The message object is itself one level, so args may hold kMaxJsonNesting - 1 arrays and one
    // more is refused. Brackets inside a string do not count, however many there are.
    const ReadCase cases[] = {
        {R"({"kind":"shell","name":"close","args":{"force":true}})", true, "shell", "close", {{"force", true}}},
        {R"({"name":"load_config"})", true, "", "load_config", Json::object()},
        {R"({"name":"echo","args":[1,"two"]})", true, "", "echo", Json::array({1, "two"})},
        {R"({"name":"echo","args":)" + nested(kMaxJsonNesting - 1) + "}", true, "", "echo",
         Json::parse(nested(kMaxJsonNesting - 1))},
        {R"({"name":"echo","args":")" + nested(100000) + R"("})", true, "", "echo", nested(100000)},
        {R"({"name":"echo","args":)" + nested(kMaxJsonNesting) + "}", false, "", "", nullptr},
        {R"({"name":"echo","args":)" + nested(100000) + "}", false, "", "", nullptr},
        {R"({"kind":"shell"})", false, "", "", nullptr},
        {R"({"name":5})", false, "", "", nullptr},
        {R"({"name":"close","kind":["shell"]})", false, "", "", nullptr},
        {R"(["name","close"])", false, "", "", nullptr},
        {R"({"name":"close")", false, "", "", nullptr},
        {"", false, "", "", nullptr},
    };
    for (const auto& c : cases) {
        // Cut to 80 characters because some cases are over 100000 long.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto call = read_bridge_message(c.text);
        ASSERT_EQ(call.ok(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(call.error_text().starts_with("malformed bridge message")) << call.error_text();
            continue;
        }
        EXPECT_EQ(call->kind, c.kind);
        EXPECT_EQ(call->name, c.name);
        EXPECT_EQ(call->args, c.args);
    }
}

}  // namespace
}  // namespace kx
