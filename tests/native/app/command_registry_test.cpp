#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include "core/app/app_commands.hpp"
#include "core/app/command_registry.hpp"

namespace kx {
namespace {

struct NullEvents final : EventSink {
    void emit(const std::string&, Json) override {}
};
struct NullOpener final : DefaultHandler {
    Status open_uri(const std::string&) override { return {}; }
    Status open_path(const std::string&) override { return {}; }
};

int handler_runs = 0;

Result<Json> echo_post(CommandContext&, std::string endpoint, Json body) {
    ++handler_runs;
    return Json{{"endpoint", endpoint}, {"body", body}};
}
Result<void> save(CommandContext&, std::string, Port, std::string) {
    ++handler_runs;
    return {};
}
Result<Port> port_only(CommandContext&, Port port) { return port; }
Result<void> fail_inside_lock(CommandContext& ctx) {
    return ctx.state.with([](AppStateFields&) { throw std::runtime_error("disk on fire"); });
}
Result<bool> read_token(CommandContext& ctx) {
    auto token = ctx.state.with([](AppStateFields& f) { return f.token.has_value(); });
    if (!token) return token.error();
    return *token;
}

class CommandRegistryTest : public ::testing::Test {
protected:
    CommandRegistryTest() {
        registry.add("api_post", Mode::Task, {"endpoint", "body"}, echo_post);
        registry.add("save_connection", Mode::Sync, {"serverUrl", "serverPort", "connectionKey"}, save);
        registry.add("port_only", Mode::Sync, {"port"}, port_only);
        registry.add("fail_inside_lock", Mode::Task, fail_inside_lock);
        registry.add("read_token", Mode::Sync, read_token);
        handler_runs = 0;
    }
    Result<Json> call(const std::string& name, const Json& args) {
        const Command* command = registry.find(name);
        if (!command) return fail(unknown_command_text(name));
        return run_command(*command, ctx, args);
    }

    CommandRegistry registry;
    AppState state;
    NullEvents events;
    NullOpener opener;
    CommandContext ctx{state, events, opener};
};

struct RejectedCall {
    const char* command;
    const char* args;
    const char* error;
};

TEST_F(CommandRegistryTest, RejectsBadArgumentsBeforeTheHandlerRuns) {
    const RejectedCall cases[] = {
        {"api_post", R"({"endpoint": "/api/users"})", "command api_post missing required key body"},
        {"api_post", R"({"body": {}})", "command api_post missing required key endpoint"},
        {"api_post", "null", "command api_post missing required key endpoint"},
        {"api_post", R"({"endpoint": 5, "body": 1})",
         "invalid args `endpoint` for command `api_post`: invalid type: integer `5`, expected a string"},
        {"api_post", R"({"endpoint": null, "body": 1})",
         "invalid args `endpoint` for command `api_post`: invalid type: null, expected a string"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": 70000, "connectionKey": "k"})",
         "invalid args `serverPort` for command `save_connection`: invalid value: integer `70000`, expected u16"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": -1, "connectionKey": "k"})",
         "invalid args `serverPort` for command `save_connection`: invalid value: integer `-1`, expected u16"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": "8443", "connectionKey": "k"})",
         "invalid args `serverPort` for command `save_connection`: invalid type: string \"8443\", expected u16"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": 8443.5, "connectionKey": "k"})",
         "invalid args `serverPort` for command `save_connection`: invalid type: floating point `8443.5`, expected u16"},
        {"save_connection", R"({"serverUrl": ["h"], "serverPort": 8443, "connectionKey": {}})",
         "invalid args `serverUrl` for command `save_connection`: invalid type: sequence, expected a string"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": 8443, "connectionKey": true})",
         "invalid args `connectionKey` for command `save_connection`: invalid type: boolean `true`, expected a string"},
        {"no_such_command", "{}", "command no_such_command not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.args);
        auto result = call(c.command, Json::parse(c.args));
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error_text(), c.error);
    }
    EXPECT_EQ(handler_runs, 0);
}

TEST_F(CommandRegistryTest, PassesDecodedArgumentsAndIgnoresExtraKeys) {
    auto posted = call("api_post", Json::parse(R"({"endpoint": "/x", "body": null, "extra": 1})"));
    ASSERT_TRUE(posted.ok());
    EXPECT_EQ(posted.value(), Json::parse(R"({"endpoint": "/x", "body": null})"));

    for (int port : {0, 8443, 65535}) {
        auto answered = call("port_only", Json{{"port", port}});
        ASSERT_TRUE(answered.ok()) << port;
        EXPECT_EQ(answered.value(), port);
    }
    auto saved = call("save_connection", Json::parse(R"({"serverUrl": "h", "serverPort": 1, "connectionKey": "k"})"));
    ASSERT_TRUE(saved.ok());
    EXPECT_TRUE(saved.value().is_null());
}

TEST_F(CommandRegistryTest, AHandlerFailingInsideTheLockFailsItsCallAndPoisonsLaterOnes) {
    ASSERT_TRUE(call("read_token", Json::object()).ok());
    auto failed = call("fail_inside_lock", Json::object());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error_text(), "command failed: disk on fire");
    auto later = call("read_token", Json::object());
    ASSERT_FALSE(later.ok());
    EXPECT_EQ(later.error_text(), "poisoned lock: another task failed inside");
    EXPECT_TRUE(call("port_only", Json{{"port", 1}}).ok()) << "commands without the state still work";
}

TEST(ProgramCommands, UserNameFallsBackFromUsernameToUserToAdmin) {
    const char* saved_username = std::getenv("USERNAME");
    const char* saved_user = std::getenv("USER");
    const std::string username = saved_username ? saved_username : "";
    const std::string user = saved_user ? saved_user : "";

    setenv("USERNAME", "alice", 1);
    setenv("USER", "bob", 1);
    EXPECT_EQ(os_user_name(), "alice");
    unsetenv("USERNAME");
    EXPECT_EQ(os_user_name(), "bob");
    unsetenv("USER");
    EXPECT_EQ(os_user_name(), "Admin");

    if (saved_username) setenv("USERNAME", username.c_str(), 1);
    if (saved_user) setenv("USER", user.c_str(), 1);
}

}  // namespace
}  // namespace kx
