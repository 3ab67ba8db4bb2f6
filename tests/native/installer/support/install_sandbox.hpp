// The sandboxed machine an installation test provisions
// (dev/install-sandbox/install-sandbox): a real OpenSSH server on loopback
// whose sessions run chrooted in a root folder of their own, with stand-ins
// for the system commands. Also points the console's known-hosts file at a
// folder of the sandbox while it lives (so keep one sandbox at a time).
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "installer/ssh/ssh_session.hpp"
#include "support/install_sandbox_process.hpp"

namespace kx::test {

class InstallSandbox {
public:
    static constexpr const char* kRootPassword = "sandbox-root-pw";

    // `trust_anchor_pem` lets the sandbox's curl download from the local
    // release site.
    explicit InstallSandbox(const std::string& trust_anchor_pem);
    ~InstallSandbox();
    InstallSandbox(const InstallSandbox&) = delete;
    InstallSandbox& operator=(const InstallSandbox&) = delete;

    installer::SshTarget target(std::string password = kRootPassword) const;
    std::uint16_t port() const { return port_; }

    // A path of the sandboxed machine, seen from the test ("/opt/x" → <dir>/root/opt/x).
    std::filesystem::path path(const std::string& machine_path) const;

    // Replaces a file of the sandboxed machine (a symbolic link is replaced,
    // never followed out of the sandbox).
    void write(const std::string& machine_path, const std::string& content) const;

    // An answer of the stand-ins (ram_mb, swap_mb, disk_gb, cpu_cores, health_ok_from).
    void set(const std::string& name, const std::string& value);
    void unset(const std::string& name);
    // Makes the stand-in `command` fail (or drop the SSH connection) when its
    // call line contains `text`.
    void fail_when(const std::string& command, const std::string& text);
    void drop_when(const std::string& command, const std::string& text);
    // Makes the stand-in `command`, when its call line contains `text`,
    // first turn `machine_path` into a symbolic link to `target`, as a
    // service racing the installation would.
    void plant_link_when(const std::string& command, const std::string& text, const std::string& machine_path,
                         const std::string& target);

    // A file or folder of the stand-ins' state ("postgres/databases", …).
    std::filesystem::path state(const std::string& name) const { return dir_ / "state" / name; }

    // The stand-ins' calls, one "name args" line each.
    std::vector<std::string> calls() const;

    // The uid useradd gives the service user.
    static constexpr unsigned kServiceUid = 60300;

private:
    std::filesystem::path dir_;
    std::uint16_t port_ = 0;
    std::unique_ptr<ChildProcess> sshd_;
    std::optional<std::string> saved_appdata_;
};

}  // namespace kx::test
