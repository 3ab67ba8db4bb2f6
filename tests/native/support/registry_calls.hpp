// Calling the handlers of a registry as the bridge does, for the tests of
// the command table and of the window's services.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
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
Result<Json> call_registered(const Registry<Context>& registry, Context& ctx,
                             std::string (*unknown_text)(std::string_view), const std::string& name, const Json& args) {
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

// Every entry of `registry`, called without any argument, is refused with
// ErrorCode::Args for the first key it requires, in its declared order; and
// its generated TypeScript type names each of its keys, optional ones as such.
template <class Context>
void expect_declared_keys(const Registry<Context>& registry, Context& ctx,
                          std::string (*unknown_text)(std::string_view)) {
    const auto& types = registry.ts_types().all();
    for (const auto& [name, entry] : registry.entries()) {
        SCOPED_TRACE(name);
        if (entry.keys.empty()) {
            EXPECT_EQ(entry.ts.args, "void");
            continue;
        }
        const auto type = types.find(entry.ts.args);
        ASSERT_NE(type, types.end());
        for (const ArgKey& key : entry.keys) {
            const std::string member = std::string(key.key) + (key.optional ? "?: " : ": ");
            EXPECT_NE(type->second.find(member), std::string::npos) << member << " in " << type->second;
        }
        const auto required =
            std::find_if(entry.keys.begin(), entry.keys.end(), [](const ArgKey& k) { return !k.optional; });
        if (required == entry.keys.end()) continue;
        auto refused = call_registered(registry, ctx, unknown_text, name, Json::object());
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error_code(), ErrorCode::Args);
        EXPECT_EQ(refused.error_text(), "command " + name + " missing required key " + std::string(required->key));
    }
}

}  // namespace kx::test
