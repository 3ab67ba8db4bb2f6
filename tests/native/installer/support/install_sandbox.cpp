#include "support/install_sandbox.hpp"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace kx::test {
namespace {

const std::string kScript = std::string(KX_SOURCE_DIR) + "/dev/install-sandbox/install-sandbox";

}  // namespace

InstallSandbox::InstallSandbox(const std::string& trust_anchor_pem)
    : dir_(make_temp_dir("/var/tmp", "kx-install-sandbox-")), port_(free_tcp_port()) {
    write_text(dir_ / "ca.pem", trust_anchor_pem);
    auto prepared = run_process(
        {kScript, "prepare", dir_.string(), std::to_string(port_), kRootPassword, (dir_ / "ca.pem").string()});
    if (prepared.exit_status != 0) throw std::runtime_error("install-sandbox prepare: " + prepared.output);
    sshd_ = std::make_unique<ChildProcess>(std::vector<std::string>{kScript, "run", dir_.string()}, dir_ / "sshd.log");
    if (!wait_for_listener(port_)) throw std::runtime_error("sandbox sshd: " + read_text(dir_ / "sshd.log"));

    // Host keys are recorded per sandbox, so a port reused by a later sandbox
    // with a new host key is not a changed key.
    if (const char* appdata = std::getenv("APPDATA")) saved_appdata_ = appdata;
    std::filesystem::create_directories(dir_ / "appdata");
    // Set last, after the steps that can throw: a failed constructor runs no destructor, so
    // nothing would restore APPDATA.
    setenv("APPDATA", (dir_ / "appdata").c_str(), 1);
}

InstallSandbox::~InstallSandbox() {
    const char* appdata = std::getenv("APPDATA");
    // Restores only what this sandbox set; a value changed since then stays. An empty
    // saved_appdata_ means there was no variable before, so it is removed again.
    if (appdata && appdata == (dir_ / "appdata").string()) {
        if (saved_appdata_)
            setenv("APPDATA", saved_appdata_->c_str(), 1);
        else
            unsetenv("APPDATA");
    }
    sshd_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

installer::SshTarget InstallSandbox::target(std::string password) const {
    return installer::SshTarget{"127.0.0.1", port_, "root", std::move(password), ""};
}

std::filesystem::path InstallSandbox::path(const std::string& machine_path) const {
    // relative_path drops the leading slash; joining an absolute path would discard dir_ / "root"
    // and name the test host's own file.
    return dir_ / "root" / std::filesystem::path(machine_path).relative_path();
}

void InstallSandbox::write(const std::string& machine_path, const std::string& content) const {
    const auto file = path(machine_path);
    std::filesystem::remove(file);
    write_text(file, content);
}

void InstallSandbox::set(const std::string& name, const std::string& value) {
    write_text(dir_ / "state" / "config" / name, value);
}

void InstallSandbox::unset(const std::string& name) { std::filesystem::remove(dir_ / "state" / "config" / name); }

void InstallSandbox::fail_when(const std::string& command, const std::string& text) {
    write_text(dir_ / "state" / "fail" / command, text);
}

void InstallSandbox::drop_when(const std::string& command, const std::string& text) {
    write_text(dir_ / "state" / "drop" / command, text);
}

void InstallSandbox::plant_link_when(const std::string& command, const std::string& text,
                                     const std::string& machine_path, const std::string& target) {
    // Three lines in a fixed order, so none of the values may contain a line break.
    write_text(dir_ / "state" / "plant" / command, text + "\n" + machine_path + "\n" + target + "\n");
}

std::vector<std::string> InstallSandbox::calls() const {
    // A log that does not exist yet reads as empty text, which gives no calls.
    std::istringstream in(read_text(dir_ / "state" / "calls.log"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace kx::test
