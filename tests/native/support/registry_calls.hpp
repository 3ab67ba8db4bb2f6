// Calling the handlers of a registry as the bridge does, for the tests of
// the command table and of the window's services.
#pragma once

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

#include "core/app/command_registry.hpp"

namespace kx::test {

struct NullEvents final : EventSink {
    void emit(const std::string&, Json) override {}
};

// Runs `name` from `registry`; a name it does not hold fails with `unknown_text`.
template <class Context>
Result<Json> call_registered(const Registry<Context>& registry, Context& ctx, std::string (*unknown_text)(std::string_view),
                             const std::string& name, const Json& args) {
    const Handler<Context>* handler = registry.find(name);
    if (!handler) return fail(ErrorCode::UnknownCommand, unknown_text(name));
    return run_command(*handler, ctx, args);
}

struct RejectedCall {
    const char* name;
    const char* args;  // JSON text
    const char* error;
};

// Every case must fail with exactly its error text.
template <class Call>
void expect_rejected(const Call& call, std::span<const RejectedCall> cases) {
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.args);
        auto result = call(c.name, Json::parse(c.args));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), c.error);
    }
}

}  // namespace kx::test
