// The kind of a live message: equal for messages the UI reacts to alike.
#include <gtest/gtest.h>

#include "core/app/live_message.hpp"

namespace kx {
namespace {

TEST(LiveMessageKind, IsTheRecordsStringTypeOrNothing) {
    const struct {
        const char* text;
        const char* kind;
    } cases[] = {
        {R"({"type":"new_activity"})", "type:new_activity"},
        {R"({"type":"new_activity","user":"ann","n":[1,2]})", "type:new_activity"},
        {R"({"type":""})", "type:"},
        {R"({"type":7})", ""},
        {R"({"kind":"new_activity"})", ""},
        {R"(["type","new_activity"])", ""},
        {R"("new_activity")", ""},
        {"not json", ""},
        {R"({"type":"x")", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(live_message_kind(c.text), c.kind) << c.text;
}

TEST(LiveMessageKind, DeepNestingIsNoRecordOfUs) {
    const std::string deep = R"({"type":"x","a":)" + std::string(1000, '[') + std::string(1000, ']') + "}";
    EXPECT_EQ(live_message_kind(deep), "");
}

}  // namespace
}  // namespace kx
