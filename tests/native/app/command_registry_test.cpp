/*
 * Exercises calls by command name: JSON arguments are decoded into typed parameters, a handler
 * runs, and its value or error comes back as a Result. The fixture registers small handlers with
 * their argument structs and calls them through one helper, while cases about real commands use
 * the program's own table. A global counter shows whether a counting handler ran, and the shared
 * state lets one call's failure show in the next. The last test stands apart and covers the user
 * name taken from the environment.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include "core/app/app_commands.hpp"
#include "command_table.hpp"
#include "core/app/command_registry.hpp"
#include "support/registry_calls.hpp"

namespace kx {
namespace {

using test::NullEvents;
using test::RejectedCall;
// Reports success without opening anything; it is there because a CommandContext needs an opener.
struct NullOpener final : DefaultHandler {
    Status open_uri(const std::string&) override { return {}; }
    Status open_path(const std::string&) override { return {}; }
};

// Global because the handlers are plain functions with no access to the fixture. Only echo_post,
// save and choose count their runs.
int handler_runs = 0;

// Answers with exactly what it was given, so a test can compare the decoded arguments with the
// JSON that was sent.
Result<Json> echo_post(CommandContext&, std::string endpoint, Json body) {
    ++handler_runs;
    return Json{{"endpoint", endpoint}, {"body", body}};
}
Result<void> save(CommandContext&, std::string, Port, std::string) {
    ++handler_runs;
    return {};
}
Result<Port> port_only(CommandContext&, Port port) { return port; }
// The fallbacks make a missing argument visible in the answer: no title reads "Open", no folder
// false and no kinds an empty list.
Result<Json> choose(CommandContext&, std::optional<std::string> title, std::optional<bool> folder,
                    std::optional<std::vector<std::string>> kinds) {
    ++handler_runs;
    return Json{{"title", title.value_or("Open")},
                {"folder", folder.value_or(false)},
                {"kinds", kinds.value_or(std::vector<std::string>{})}};
}
// The exception leaves the lambda while the state is held and is not caught here. The tests rely
// on both effects: this call fails with the exception's text, and the state refuses later use.
Result<void> fail_inside_lock(CommandContext& ctx) {
    return ctx.state.with([](AppStateFields&) { throw std::runtime_error("disk on fire"); });
}
Result<bool> read_token(CommandContext& ctx) {
    auto token = ctx.state.with([](AppStateFields& f) { return f.token.has_value(); });
    // `token` is a Result around a bool: this tests whether the state could be entered, not
    // whether a token is set. No token is a successful false.
    if (!token) return token.error();
    return *token;
}

// The field names are the keys a call must use, and they follow the order of echo_post's
// parameters after the context.
struct PostArgs {
    std::string endpoint;
    Json body;
    KX_FIELDS(PostArgs, endpoint, body)
};
struct ConnectionArgs {
    std::string serverUrl;
    Port serverPort{};
    std::string connectionKey;
    KX_FIELDS(ConnectionArgs, serverUrl, serverPort, connectionKey)
};
struct PortArgs {
    Port port{};
    KX_FIELDS(PortArgs, port)
};
// Optional fields may be absent or null, but a value that is present must still have the right
// type.
struct ChooseArgs {
    std::optional<std::string> title;
    std::optional<bool> folder;
    std::optional<std::vector<std::string>> kinds;
    KX_FIELDS(ChooseArgs, title, folder, kinds)
};

class CommandRegistryTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so a state poisoned by one test does not
    // reach the next. The counter outlives the fixture and has to be reset by hand.
    CommandRegistryTest() {
        // The two handlers that answer free-form Json are registered with an explicit TsType;
        // those with a typed result are not.
        registry.add<PostArgs>("api_post", Mode::Task, echo_post, TsType{"unknown"});
        registry.add<ConnectionArgs>("save_connection", Mode::MainThread, save);
        registry.add<PortArgs>("port_only", Mode::MainThread, port_only);
        registry.add<ChooseArgs>("choose", Mode::MainThread, choose, TsType{"unknown"});
        registry.add("fail_inside_lock", Mode::Task, fail_inside_lock);
        registry.add("read_token", Mode::MainThread, read_token);
        handler_runs = 0;
    }
    Result<Json> call(const std::string& name, const Json& args) {
        return test::call_registered(registry, ctx, unknown_command_text, name, args);
    }

    CommandRegistry registry;
    AppState state;
    NullEvents events;
    NullOpener opener;
    // Declared last because members are initialized in declaration order: the state, events and
    // opener exist before the context is built from them.
    CommandContext ctx{state, events, opener};
};

// The cases of real commands run against the program's own table.
TEST_F(CommandRegistryTest, RejectsBadArgumentsBeforeTheHandlerRuns) {
    const CommandRegistry table = build_command_table();
    // Null arguments count as an empty object, so the first required key is the one reported
    // missing. Ports must be whole numbers from 0 to 65535: 65536 is one too many, and neither
    // "8443" nor 8443.5 is converted. Where both serverUrl and connectionKey have the wrong type,
    // the error names serverUrl, the first of them.
    const RejectedCall table_cases[] = {
        {"api_post", R"({"endpoint": "/api/users"})", "command api_post missing required key body"},
        {"api_post", R"({"body": {}})", "command api_post missing required key endpoint"},
        {"api_post", "null", "command api_post missing required key endpoint"},
        {"api_post", R"({"endpoint": 5, "body": 1})",
         "invalid args `endpoint` for command `api_post`: invalid type: integer `5`, expected a string"},
        {"api_post", R"({"endpoint": null, "body": 1})",
         "invalid args `endpoint` for command `api_post`: invalid type: null, expected a string"},
        {"save_connection", R"({"serverUrl": "h", "serverPort": 65536, "connectionKey": "k"})",
         "invalid args `serverPort` for command `save_connection`: invalid value: integer `65536`, expected u16"},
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
    };
    // The rows hold only the expected text, so the lambda adds the check of the error code to each
    // call.
    test::expect_rejected(
        [&](const std::string& name, const Json& args) {
            auto result = test::call_registered(table, ctx, unknown_command_text, name, args);
            EXPECT_TRUE(!result.ok() && result.error_code() == ErrorCode::Args) << name;
            return result;
        },
        table_cases);

    // These run against the fixture's commands. A wrong element inside a list is reported under
    // the name of the whole argument: the 1 in ["pdf", 1] is an error of `kinds`.
    const RejectedCall cases[] = {
        {"choose", R"({"folder": "yes"})",
         "invalid args `folder` for command `choose`: invalid type: string \"yes\", expected a boolean"},
        {"choose", R"({"title": 1})",
         "invalid args `title` for command `choose`: invalid type: integer `1`, expected a string"},
        {"choose", R"({"kinds": "pdf"})",
         "invalid args `kinds` for command `choose`: invalid type: string \"pdf\", expected a sequence"},
        {"choose", R"({"kinds": ["pdf", 1]})",
         "invalid args `kinds` for command `choose`: invalid type: integer `1`, expected a string"},
        {"no_such_command", "{}", "command no_such_command not found"},
    };
    test::expect_rejected(
        [this](const std::string& name, const Json& args) {
            auto result = call(name, args);
            // An unknown name has its own code, so a caller can tell it from a known command with
            // bad arguments.
            const ErrorCode expected = name == "no_such_command" ? ErrorCode::UnknownCommand : ErrorCode::Args;
            EXPECT_TRUE(!result.ok() && result.error_code() == expected) << name;
            return result;
        },
        cases);
    // The counter belongs to the fixture's handlers, so the zero speaks for the `choose` calls
    // above.
    EXPECT_EQ(handler_runs, 0);
}

// The program's table, as its declarations give it: each command refuses a
// call without its required keys, and the UI's types name exactly its keys.
TEST_F(CommandRegistryTest, TheTableKeepsItsDeclarations) {
    const CommandRegistry table = build_command_table();
    // An empty table would leave the next check nothing to examine, and it could pass without
    // proving anything.
    ASSERT_GT(table.size(), 0u);
    test::expect_declared_keys(table, ctx, unknown_command_text);
}

TEST_F(CommandRegistryTest, PassesDecodedArgumentsAndIgnoresExtraKeys) {
    // A null body is a value like any other for a Json parameter; only a missing key is refused.
    // The extra key does not reach the handler, as the echoed answer shows.
    auto posted = call("api_post", Json::parse(R"({"endpoint": "/x", "body": null, "extra": 1})"));
    ASSERT_TRUE(posted.ok());
    EXPECT_EQ(posted.value(), Json::parse(R"({"endpoint": "/x", "body": null})"));

    // 0 and 65535 are the two ends of the 16-bit range, and both are accepted.
    for (int port : {0, 8443, 65535}) {
        auto answered = call("port_only", Json{{"port", port}});
        ASSERT_TRUE(answered.ok()) << port;
        EXPECT_EQ(answered.value(), port);
    }
    auto saved = call("save_connection", Json::parse(R"({"serverUrl": "h", "serverPort": 1, "connectionKey": "k"})"));
    ASSERT_TRUE(saved.ok());
    // A handler without a result answers null on success.
    EXPECT_TRUE(saved.value().is_null());
}

TEST_F(CommandRegistryTest, OptionalArgumentsMayBeLeftOutOrNull) {
    // Leaving out everything can be written in three ways: an empty object, null for the whole
    // arguments, or null for each key. All three must give the same fallbacks.
    const std::pair<const char*, const char*> cases[] = {
        {"{}", R"({"title": "Open", "folder": false, "kinds": []})"},
        {"null", R"({"title": "Open", "folder": false, "kinds": []})"},
        {R"({"title": null, "folder": null, "kinds": null})", R"({"title": "Open", "folder": false, "kinds": []})"},
        {R"({"title": "Pick", "folder": true, "kinds": ["pdf", "csv"]})",
         R"({"title": "Pick", "folder": true, "kinds": ["pdf", "csv"]})"},
    };
    for (const auto& [args, expected] : cases) {
        auto chosen = call("choose", Json::parse(args));
        ASSERT_TRUE(chosen.ok()) << args << ": " << chosen.error_text();
        EXPECT_EQ(chosen.value(), Json::parse(expected)) << args;
    }
}

TEST_F(CommandRegistryTest, AHandlerFailingInsideTheLockFailsItsCallAndPoisonsLaterOnes) {
    // Shows that the read works beforehand, so its failure further down can only come from the
    // exception in between.
    ASSERT_TRUE(call("read_token", Json::object()).ok());
    auto failed = call("fail_inside_lock", Json::object());
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error_text(), "command failed: disk on fire");
    auto later = call("read_token", Json::object());
    ASSERT_FALSE(later.ok());
    EXPECT_EQ(later.error_text(), "poisoned lock: another task failed inside");
    // port_only never enters the state, so the poisoned lock does not touch it.
    EXPECT_TRUE(call("port_only", Json{{"port", 1}}).ok()) << "commands without the state still work";
}

TEST(ProgramCommands, UserNameFallsBackFromUsernameToUserToAdmin) {
    // The values are copied into strings because setenv and unsetenv may invalidate what getenv
    // returned. Afterwards the pointers serve only to tell whether a variable was set.
    const char* saved_username = std::getenv("USERNAME");
    const char* saved_user = std::getenv("USER");
    const std::string username = saved_username ? saved_username : "";
    const std::string user = saved_user ? saved_user : "";

    // Both variables are set at first, so the result shows which one wins; removing them one at a
    // time then uncovers each fallback. The checks are EXPECT, not ASSERT, so the restoring lines
    // at the end run even after a failure.
    setenv("USERNAME", "alice", 1);
    setenv("USER", "bob", 1);
    EXPECT_EQ(os_user_name(), "alice");
    unsetenv("USERNAME");
    EXPECT_EQ(os_user_name(), "bob");
    unsetenv("USER");
    EXPECT_EQ(os_user_name(), "Admin");

    // A variable that was not set at the start needs nothing here, since both have been removed by
    // now.
    if (saved_username) setenv("USERNAME", username.c_str(), 1);
    if (saved_user) setenv("USER", user.c_str(), 1);
}

}  // namespace
}  // namespace kx
