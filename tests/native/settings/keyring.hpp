// A private session bus and gnome-keyring's Secret Service on it, for tests
// that run the settings store in child processes against a real keyring.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "child_process.hpp"

namespace kx::settings::test {

// A session bus listening in `dir` that activates nothing: a service is on
// it only when a test starts one there.
class SessionBus {
public:
    explicit SessionBus(const std::filesystem::path& dir);
    // Empty when the bus could not start.
    const std::string& address() const { return address_; }

private:
    std::unique_ptr<Daemon> daemon_;
    std::string address_;
};

// gnome-keyring-daemon serving the Secret Service on `bus`, its login
// keyring (kept under the test's $XDG_DATA_HOME) unlocked with a fixed
// password; `runtime_dir` holds its control socket.
class Keyring {
public:
    Keyring(const SessionBus& bus, const std::filesystem::path& runtime_dir);
    // True once the service's name is on the bus.
    bool ready() const { return ready_; }
    // Locks the login keyring, as a screen lock or the user would.
    bool lock_login_keyring() const;

private:
    std::string bus_address_;
    std::unique_ptr<Daemon> daemon_;
    bool ready_ = false;
};

}  // namespace kx::settings::test
