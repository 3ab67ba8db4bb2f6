// The window's service table: the names the page calls, their modes, and the
// central refusal of bad arguments (no handler runs, so no display is needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/services/shell_services.hpp"
#include "support/registry_calls.hpp"
#include "support/temp_dir.hpp"

namespace kx::shell {
namespace {

using test::RejectedCall;

// Takes the place of the desktop's opener: open_uri notes the address and reports success, so a
// test can see exactly what got past the address check. open_path succeeds without leaving a
// trace.
struct RecordingOpener final : DefaultHandler {
    Status open_uri(const std::string& uri) override {
        opened.push_back(uri);
        return {};
    }
    Status open_path(const std::string&) override { return {}; }
    std::vector<std::string> opened;
};

class ShellServicesTest : public ::testing::Test {
protected:
    // Sends a call by name through the registry, so lookup and argument checks run before a
    // handler does. unknown_service_text words the error for a name that is not in the table.
    Result<Json> call(const std::string& name, const Json& args) {
        return test::call_registered(services, ctx, unknown_service_text, name, args);
    }

    ShellRegistry services = build_shell_services();
    test::NullEvents events;
    RecordingOpener opener;
    MainThreadQueue main_thread;
    // Stays below the members it is built from: members are initialised in the order of
    // declaration, so opener, events and main_thread exist by now. The empty last value is the
    // program path, which the restart test replaces.
    ShellContext ctx{nullptr, opener, events, main_thread, ""};
};

TEST_F(ShellServicesTest, OffersThePagesServicesInTheirModes) {
    // The two updater services run as tasks and the rest on the main thread. A new service needs a
    // row here, or the size check at the end fails.
    const std::pair<const char*, Mode> expected[] = {
        {"window.minimize", Mode::MainThread},
        {"window.toggleMaximize", Mode::MainThread},
        {"window.isMaximized", Mode::MainThread},
        {"window.startDragging", Mode::MainThread},
        {"window.close", Mode::MainThread},
        {"dialog.message", Mode::MainThread},
        {"dialog.confirm", Mode::MainThread},
        {"dialog.save", Mode::MainThread},
        {"dialog.open", Mode::MainThread},
        {"shell.open", Mode::MainThread},
        {"process.exit", Mode::MainThread},
        {"process.restart", Mode::MainThread},
        {"updater.check", Mode::Task},
        {"updater.downloadAndInstall", Mode::Task},
    };
    for (const auto& [name, mode] : expected) {
        const auto* service = services.find(name);
        // Stops the test at a missing name, before the null pointer is read for its mode.
        ASSERT_NE(service, nullptr) << name;
        EXPECT_EQ(service->mode, mode) << name;
    }
    // The loop shows that the fourteen names exist; the equal size shows that the table holds no
    // others.
    EXPECT_EQ(services.size(), std::size(expected));
}

TEST_F(ShellServicesTest, KeepsTheirDeclarations) { test::expect_declared_keys(services, ctx, unknown_service_text); }

TEST_F(ShellServicesTest, RejectsBadArgumentsWithTheCommandWording) {
    // Each row is a service, its arguments as JSON and the full error text. The filter rows place
    // the bad value at different depths: with [{"name": "PDF"}, 5] the complaint is about the 5,
    // not about the extensions absent from the entry before it. In the defaultPath rows the JSON
    // escape becomes a real NUL byte. C path functions stop there, so "/tmp/report.pdf", NUL,
    // ".sh" would be used as "/tmp/report.pdf"; the error text shows the byte escaped again.
    const RejectedCall cases[] = {
        {"shell.open", "{}", "command shell.open missing required key url"},
        {"shell.open", R"({"url": 5})",
         "invalid args `url` for command `shell.open`: invalid type: integer `5`, expected a string"},
        {"dialog.message", R"({"message": ["a"]})",
         "invalid args `message` for command `dialog.message`: invalid type: sequence, expected a string"},
        {"dialog.confirm", R"({"title": true})",
         "invalid args `title` for command `dialog.confirm`: invalid type: boolean `true`, expected a string"},
        {"dialog.open", R"({"directory": "yes"})",
         "invalid args `directory` for command `dialog.open`: invalid type: string \"yes\", expected a boolean"},
        {"dialog.save", R"({"filters": {}})",
         "invalid args `filters` for command `dialog.save`: invalid type: map, expected a sequence"},
        {"dialog.save", R"({"filters": [{"name": "PDF"}, 5]})",
         "invalid args `filters` for command `dialog.save`: invalid type: integer `5`, expected struct FileFilter"},
        {"dialog.save", R"({"filters": [{"extensions": "pdf"}]})",
         "invalid args `filters` for command `dialog.save`: invalid type: string \"pdf\", expected a sequence"},
        {"dialog.save", R"({"filters": [{"name": "PDF", "extensions": [1]}]})",
         "invalid args `filters` for command `dialog.save`: invalid type: integer `1`, expected a string"},
        {"dialog.save", R"({"defaultPath": "/tmp/report.pdf\u0000.sh"})",
         "invalid args `defaultPath` for command `dialog.save`: invalid value: string \"/tmp/report.pdf\\u0000.sh\", "
         "expected a path without NUL bytes"},
        {"dialog.open", R"({"defaultPath": "/tmp\u0000/etc", "directory": true})",
         "invalid args `defaultPath` for command `dialog.open`: invalid value: string \"/tmp\\u0000/etc\", "
         "expected a path without NUL bytes"},
        {"window.fly", "{}", "unknown shell operation window.fly"},
    };
    test::expect_rejected([this](const std::string& name, const Json& args) { return call(name, args); }, cases);
}

TEST_F(ShellServicesTest, OpensOnlyExternalAddresses) {
    // The upper-case scheme shows that case does not matter. The space in the first address must
    // reach the opener as it is, which the comparison at the end confirms.
    for (const char* url : {"https://example.test/a b", "MAILTO:admin@example.test", "tel:+1555"}) {
        auto opened = call("shell.open", Json{{"url", url}});
        EXPECT_TRUE(opened.ok()) << url << ": " << opened.error_text();
    }
    // A refusal repeats the address after the colon, so the empty one yields the bare prefix.
    for (const char* url : {"korvane://app/index.html", "file:///etc/passwd", "javascript:alert(1)", ""}) {
        auto refused = call("shell.open", Json{{"url", url}});
        ASSERT_FALSE(refused.ok()) << url;
        EXPECT_EQ(refused.error_text(), std::string("address not allowed: ") + url);
    }
    // Comparing the whole list also covers the refused addresses: one that reached the opener
    // would stand here as an extra entry.
    EXPECT_EQ(opener.opened,
              (std::vector<std::string>{"https://example.test/a b", "MAILTO:admin@example.test", "tel:+1555"}));
}

// A restart that cannot start the program file fails with the reason
// before anything closes the window.
TEST_F(ShellServicesTest, ARelaunchThatCannotStartIsAnError) {
    test::TempDir dir;
    const auto not_executable = dir.path() / "korvane-admin";
    test::write_file(not_executable, "#!/bin/sh\n");
    // Octal 0644 has no execute bit for anyone, so starting the file is denied even to root.
    std::filesystem::permissions(not_executable, std::filesystem::perms(0644));
    // The empty path has a message of its own; the other two reasons are the system's texts for a
    // file that does not exist and one that may not be executed.
    const std::pair<std::string, std::string> cases[] = {
        {"", "the program file is unknown"},
        {(dir.path() / "gone").string(), "(No such file or directory)"},
        {not_executable.string(), "(Permission denied)"},
    };
    for (const auto& [program, reason] : cases) {
        // The registry was built before this assignment, so the service has to read the path from
        // the context at the time of the call.
        ctx.program_path = program;
        auto restarted = call("process.restart", Json::object());
        ASSERT_FALSE(restarted.ok()) << program;
        EXPECT_TRUE(restarted.error_text().starts_with("Relaunch failed: ")) << restarted.error_text();
        // Prefix and reason are looked for separately, which leaves the text between them free.
        EXPECT_NE(restarted.error_text().find(reason), std::string::npos) << restarted.error_text();
    }
}

}  // namespace
}  // namespace kx::shell
