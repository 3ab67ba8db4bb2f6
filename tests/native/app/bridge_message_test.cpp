/*
 * Checks both directions of the bridge: message text read into a kind, a name, arguments and a
 * call id, and a Result written out as a JSON reply. Tables of cases drive both, with messages on
 * either side of the limits for id length and nesting. A last test covers the names of the error
 * codes that the replies carry. The tests share no state.
 */
#include "core/app/bridge_message.hpp"
#include "core/app/bounded_json.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>
#include <utility>

namespace kx {
namespace {

// nested(2, "1") gives "[[1]]".
std::string nested(int depth, const std::string& inside = "") {
    return std::string(depth, '[') + inside + std::string(depth, ']');
}

// For a refused message only `text` and `ok` matter; the other fields are fillers that the test
// does not compare.
struct ReadCase {
    std::string text;
    bool ok;
    const char* kind;
    const char* name;
    Json args;
    // The default stands for a message without an id, which reads as an empty string.
    std::string call = {};
};

TEST(BridgeMessage, ReadsACallOrRefusesTheMessage) {
    // The message object takes one nesting level itself, so kMaxJsonNesting - 1 arrays are the
    // deepest arguments accepted and one more is refused. The same brackets inside a string are
    // plain text, even 100000 deep. An id may be exactly kMaxCallIdBytes long, but must be a
    // string without spaces or NUL. Absent arguments read as an empty object and an absent kind as
    // an empty string.
    const ReadCase cases[] = {
        {R"({"kind":"shell","name":"close","args":{"force":true}})", true, "shell", "close", {{"force", true}}},
        {R"({"name":"load_config"})", true, "", "load_config", Json::object()},
        {R"({"name":"ssh_test_connection","call":"4f2a-7"})", true, "", "ssh_test_connection", Json::object(),
         "4f2a-7"},
        {R"({"name":"echo","call":")" + std::string(kMaxCallIdBytes, 'c') + R"("})", true, "", "echo", Json::object(),
         std::string(kMaxCallIdBytes, 'c')},
        {R"({"name":"echo","call":")" + std::string(kMaxCallIdBytes + 1, 'c') + R"("})", false, "", "", nullptr},
        {R"({"name":"echo","call":7})", false, "", "", nullptr},
        {R"({"name":"echo","call":"a b"})", false, "", "", nullptr},
        {R"({"name":"echo","call":"a\u0000"})", false, "", "", nullptr},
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
        // Cut to 80 characters because the deepest cases are over 200000 characters long and would
        // flood a failure report.
        SCOPED_TRACE(c.text.substr(0, 80));
        auto call = read_bridge_message(c.text);
        // ASSERT stops the test here, so a call that failed unexpectedly is not dereferenced
        // below.
        ASSERT_EQ(call.ok(), c.ok);
        if (!c.ok) {
            EXPECT_TRUE(call.error_text().starts_with("malformed bridge message")) << call.error_text();
            EXPECT_EQ(call.error_code(), ErrorCode::Args);
            continue;
        }
        EXPECT_EQ(call->kind, c.kind);
        EXPECT_EQ(call->name, c.name);
        EXPECT_EQ(call->args, c.args);
        EXPECT_EQ(call->call, c.call);
    }
}

// The reply keeps the error's text exactly and adds its code; only an HTTP
// failure carries a status and the server's body.
TEST(BridgeMessage, RepliesWithTheValueOrTheErrorsTextAndCode) {
    const std::pair<Result<Json>, Json> cases[] = {
        {Json{{"a", 1}}, {{"ok", true}, {"value", {{"a", 1}}}}},
        {Json(nullptr), {{"ok", true}, {"value", nullptr}}},
        {fail("disk full"), {{"ok", false}, {"error", "disk full"}, {"code", "Failed"}}},
        {fail(ErrorCode::MissingPin, "no pin"), {{"ok", false}, {"error", "no pin"}, {"code", "MissingPin"}}},
        {http_error(401, R"({"error":"expired"})"),
         {{"ok", false},
          {"error", R"(API error 401: {"error":"expired"})"},
          {"code", "Http"},
          {"status", 401},
          {"body", R"({"error":"expired"})"}}},
    };
    // The pair is copied on purpose: `cases` is const, and the move below needs a result of its
    // own to give away.
    for (auto [result, expected] : cases) {
        // Both sides are compared as parsed JSON, so the order of keys in the reply does not
        // matter.
        EXPECT_EQ(Json::parse(reply_envelope(std::move(result))), expected) << expected.dump();
    }
    // Bytes that are not UTF-8 are replaced, never a reason to fail the reply.
    EXPECT_EQ(Json::parse(reply_envelope(fail(ErrorCode::Io, "bad \xff byte"))).at("error"), "bad \xef\xbf\xbd byte");
}

TEST(ErrorCodes, EachHasItsOwnName) {
    std::set<std::string_view> names;
    // insert reports false for a name already in the set, so two codes with the same name fail
    // here.
    for (ErrorCode code : kErrorCodes) EXPECT_TRUE(names.insert(to_string(code)).second) << to_string(code);
    EXPECT_EQ(to_string(ErrorCode::Http), "Http");
    EXPECT_EQ(http_error(404, "").text, "API error 404: ");
}

}  // namespace
}  // namespace kx
