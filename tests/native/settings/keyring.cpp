#include "keyring.hpp"

#include <fstream>

namespace kx::settings::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kSecretsName = "org.freedesktop.secrets";

std::string bus_variable(const std::string& address) { return "DBUS_SESSION_BUS_ADDRESS=" + address; }

}  // namespace

SessionBus::SessionBus(const fs::path& dir) {
    const fs::path config = dir / "session-bus.conf";
    std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n"
                             "  <type>session</type>\n"
                             "  <listen>unix:path="
                          << (dir / "session-bus").string()
                          << "</listen>\n"
                             "  <policy context=\"default\">\n"
                             "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                             "    <allow eavesdrop=\"true\"/>\n"
                             "    <allow own=\"*\"/>\n"
                             "  </policy>\n"
                             "</busconfig>\n";
    daemon_ = std::make_unique<Daemon>(
        std::vector<std::string>{"dbus-daemon", "--config-file=" + config.string(), "--nofork", "--print-address=1"});
    // The address is printed once the bus listens.
    if (daemon_->started()) address_ = daemon_->read_line();
}

Keyring::Keyring(const SessionBus& bus, const fs::path& runtime_dir) : bus_address_(bus.address()) {
    // Leaves ready_ false and starts no daemon when there is no bus to join.
    if (bus_address_.empty()) return;
    fs::create_directories(runtime_dir);
    // The XDG base directory rules require a runtime directory to be open to its owner only.
    fs::permissions(runtime_dir, fs::perms::owner_all);
    daemon_ = std::make_unique<Daemon>(
        std::vector<std::string>{"env", bus_variable(bus_address_), "XDG_RUNTIME_DIR=" + runtime_dir.string(),
                                 "gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        "keyring-test-password");
    daemon_->close_input();  // the password is read up to the end of input
    // Blocks until the service's name appears on the bus (the time-out only
    // bounds a daemon that never comes up).
    ready_ = daemon_->started() && run_child({"env", bus_variable(bus_address_), "gdbus", "wait", "--session",
                                              "--timeout", "120", kSecretsName})
                                           .exit_code == 0;
}

bool Keyring::lock_login_keyring() const {
    return run_child({"env", bus_variable(bus_address_), "gdbus", "call", "--session", "--dest", kSecretsName,
                      "--object-path", "/org/freedesktop/secrets", "--method", "org.freedesktop.Secret.Service.Lock",
                      "[objectpath '/org/freedesktop/secrets/collection/login']"})
               .exit_code == 0;
}

}  // namespace kx::settings::test
