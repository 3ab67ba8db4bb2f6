// The pieces every server-module test uses: fresh per-user folders, a
// recording event sink and default handler, and a command context over them.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "core/app/command_registry.hpp"

namespace kx::test {

class RecordingSink : public EventSink {
public:
    void emit(const std::string& event, nlohmann::json payload) override;
    // Payloads of "ws-message" events, in emission order.
    std::vector<Json> ws_messages() const;

private:
    mutable std::mutex mutex_;
    std::vector<std::pair<std::string, Json>> events_;
};

class RecordingOpener : public DefaultHandler {
public:
    Status open_uri(const std::string& uri) override;
    Status open_path(const std::string& path) override;
    std::vector<std::string> uris() const;
    std::vector<std::string> paths() const;
    void fail_with(std::string text);

private:
    Status result() const;
    mutable std::mutex mutex_;
    std::vector<std::string> uris_;
    std::vector<std::string> paths_;
    std::optional<std::string> failure_;
};

// Points APPDATA, LOCALAPPDATA, USERPROFILE, HOME and the XDG folders at a
// fresh temporary folder, removed again at the end of the test.
class TempHome {
public:
    TempHome();
    ~TempHome();
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

// A path argument as the command table decodes it, for calling a file
// command directly.
inline FilePath path_arg(std::string text) { return FilePath::from(std::move(text)).value(); }

// Polls `condition` until it holds or `limit` passes; a bounded wait, never a
// statement about speed.
bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(20));

class ServerModuleTest : public ::testing::Test {
protected:
    void TearDown() override;

    // Saves a connection to 127.0.0.1:`port` in AppState (not on disk).
    void use_server(std::uint16_t port, std::optional<std::string> token = "test-token",
                    std::optional<std::string> pin = std::nullopt);
    AppStateFields fields();

    TempHome home;
    AppState state;
    RecordingSink events;
    RecordingOpener opener;
    CommandContext ctx{state, events, opener};
};

}  // namespace kx::test
