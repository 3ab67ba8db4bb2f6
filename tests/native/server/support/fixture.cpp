/*
 * Gives each server test a private home folder, recorders for what the code under test emits or
 * opens, and helpers that set and read the state. The recorders lock a mutex around each access
 * and return copies, so a test can read while another thread records. TempHome is the fixture's
 * first member: its folders exist before the state is built and are removed after the state is
 * gone.
 */
#include "support/fixture.hpp"

#include <cstdlib>
#include <thread>

#include "core/server/live_channel.hpp"

namespace kx::test {

void RecordingSink::emit(const std::string& event, nlohmann::json payload) {
    std::lock_guard lock(mutex_);
    events_.emplace_back(event, std::move(payload));
}

std::vector<Json> RecordingSink::ws_messages() const {
    std::lock_guard lock(mutex_);
    std::vector<Json> messages;
    for (const auto& [event, payload] : events_) {
        if (event == kWsMessageEvent) messages.push_back(payload);
    }
    return messages;
}

Status RecordingOpener::open_uri(const std::string& uri) {
    std::lock_guard lock(mutex_);
    uris_.push_back(uri);
    return result();
}

Status RecordingOpener::open_path(const std::string& path) {
    std::lock_guard lock(mutex_);
    paths_.push_back(path);
    return result();
}

// Callers already hold `mutex_`, which is not recursive, so it must not be locked here. They
// record the request first, so a failing open is still listed.
Status RecordingOpener::result() const {
    if (failure_) return fail(*failure_);
    return {};
}

std::vector<std::string> RecordingOpener::uris() const {
    std::lock_guard lock(mutex_);
    return uris_;
}

std::vector<std::string> RecordingOpener::paths() const {
    std::lock_guard lock(mutex_);
    return paths_;
}

void RecordingOpener::fail_with(std::string text) {
    std::lock_guard lock(mutex_);
    failure_ = std::move(text);
}

TempHome::TempHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kx-server-test-XXXXXX").string();
    // `mkdtemp` replaces the X characters in place; afterwards `pattern` holds the real folder
    // name.
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    for (const char* name : {"APPDATA", "LOCALAPPDATA", "USERPROFILE", "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME",
                             "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        auto dir = root_ / name;
        std::filesystem::create_directories(dir);
        ::setenv(name, dir.c_str(), 1);
    }
    // No session bus: nothing of a test may reach the machine's secret store.
    ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

TempHome::~TempHome() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

bool eventually(const std::function<bool()>& condition, std::chrono::seconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check, so a condition met during the final sleep still counts.
    return condition();
}

void ServerModuleTest::TearDown() {
    // The channel must emit nothing into this test's sink once it is gone.
    server::stop_live_channel();
}

void ServerModuleTest::use_server(std::uint16_t port, std::optional<std::string> token,
                                  std::optional<std::string> pin) {
    auto set = state.with([&](AppStateFields& f) {
        f.config = settings::ConnectionConfig{"127.0.0.1", port, "KVX-test", true};
        f.token = std::move(token);
        f.server_pin = std::move(pin);
    });
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_TRUE(set.ok());
}

AppStateFields ServerModuleTest::fields() { return state.snapshot().value(); }

}  // namespace kx::test
