// The publishing tool of dev/update-feed writes feeds and signatures that the
// updater accepts.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "core/util/owned.hpp"
#include "support/update_site.hpp"

namespace kx::test {
namespace {

std::string quoted(const std::string& arg) {
    std::string out = "'";
    // Within single quotes the shell takes everything literally except the quote itself, which is
    // closed, escaped and reopened: it's becomes 'it'\''s'. Line breaks and double quotes pass
    // unchanged.
    for (char c : arg) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs the tool with Node and returns its standard output; fails the test
// when it exits with an error.
std::string run_tool(const std::vector<std::string>& args) {
    std::string command = "node " + quoted(std::string(KX_SOURCE_DIR) + "/dev/update-feed/update-feed.mjs");
    for (const auto& arg : args) command += " " + quoted(arg);
    // With /dev/null as its input the tool cannot wait for the terminal.
    util::Owned<FILE, pclose> pipe(popen((command + " </dev/null").c_str(), "r"));
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return {};
    }
    std::string out;
    char buffer[4096];
    while (std::size_t n = fread(buffer, 1, sizeof buffer, pipe.get())) out.append(buffer, n);
    // The output is read to its end first, so the tool never blocks on a full pipe. release()
    // keeps the owner from closing the pipe a second time. A missing node shows up here as a
    // nonzero status, since popen only starts the shell.
    int status = pclose(pipe.release());
    EXPECT_EQ(status, 0) << command;
    return out;
}

TEST(UpdateFeedTool, PublishesAnUpdateTheConsoleInstalls) {
    UpdateSite site;
    TempDir work;
    std::string public_key = run_tool({"keygen", (work.path() / "update-key.pem").string()});
    ASSERT_FALSE(public_key.empty());
    public_key.pop_back();  // the line end
    // From here on the updater trusts the tool's key, not site.key.
    site.config.public_key = public_key;

    std::string program = random_bytes(64 * 1024);
    write_file(work.path() / "korvane-admin", program);
    // The notes hold a line break and quotes to test the tool's JSON escaping.
    run_tool({"publish", "--key", (work.path() / "update-key.pem").string(), "--base", site.base(), "--version",
              "0.3.0-rc.1", "--sequence", "42", "--notes", "Faster start\n\"quoted\"", "--date", "2026-12-01T10:00:00Z",
              "--out", (work.path() / "site").string(), "linux-x86_64=" + (work.path() / "korvane-admin").string()});
    // The paths must match the --base given above, or the offered URL leads nowhere.
    for (const auto& file : std::filesystem::directory_iterator(work.path() / "site"))
        site.server.set("/downloads/" + file.path().filename().string(), {.body = read_file(file.path())});

    auto update = updater::check_for_update(site.config);
    ASSERT_TRUE(update.ok()) << update.error_text();
    ASSERT_TRUE(update->has_value());
    EXPECT_EQ((*update)->version, "0.3.0-rc.1");
    EXPECT_EQ((*update)->notes, "Faster start\n\"quoted\"");
    EXPECT_EQ((*update)->date, "2026-12-01T10:00:00Z");
    EXPECT_EQ(site.newest_feed, 42u);

    auto installed = updater::download_and_install(site.config, **update, nullptr);
    ASSERT_TRUE(installed.ok()) << installed.error_text();
    EXPECT_EQ(read_file(site.program), program);
}

}  // namespace
}  // namespace kx::test
