// A real OpenSSH server on loopback for the installer's tests, started with
// dev/ssh-target/ssh-target on a free port with its own host key, one test
// account with a known password and authorised test keys.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/app_state.hpp"
#include "core/app/command_registry.hpp"

namespace kx::test {

// A fresh folder below the temporary directory, removed with its content.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Sets (or with nullopt unsets) an environment variable for its lifetime.
class ScopedEnv {
public:
    ScopedEnv(std::string name, std::optional<std::string> value);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> previous_;
};

// Runs a program without a shell; throws when it does not exit with 0.
std::string run_program(const std::vector<std::string>& argv);

std::string file_contents(const std::filesystem::path& file);

enum class ClientKey {
    Ed25519,           // OpenSSH format, no passphrase
    Ed25519Protected,  // OpenSSH format, passphrase kKeyPassphrase
    EcdsaPem,          // traditional PEM ("BEGIN EC PRIVATE KEY"), no passphrase
    Unauthorised,      // a valid key the server does not know
};

class SshServer {
public:
    static constexpr const char* kUser = "kxtest";
    static constexpr const char* kPassword = "test pass 'quoted'";
    static constexpr const char* kKeyPassphrase = "key passphrase";

    // Throws std::runtime_error with the server's log when it cannot start.
    SshServer();
    ~SshServer();
    SshServer(const SshServer&) = delete;
    SshServer& operator=(const SshServer&) = delete;

    std::uint16_t port() const { return port_; }
    std::filesystem::path key_file(ClientKey key) const;
    std::string key_text(ClientKey key) const { return file_contents(key_file(key)); }
    // The home folder of the test account, as seen from this machine.
    std::filesystem::path home() const;

    // Stops the server, replaces its host key and starts it again on the
    // same port.
    void restart_with_new_host_key();
    // What the server logged since it was last started.
    std::string log() const { return file_contents(state_dir() / "sshd.log"); }

private:
    std::filesystem::path state_dir() const { return dir_.path() / "server"; }
    void start();
    void stop();

    TempDir dir_;
    std::uint16_t port_ = 0;
    pid_t pid_ = -1;
};

// A command context for calling command handlers directly.
struct TestCommandContext {
    struct NoEvents : EventSink {
        void emit(const std::string&, nlohmann::json) override {}
    };
    struct NoOpener : DefaultHandler {
        Status open_uri(const std::string&) override { return {}; }
        Status open_path(const std::string&) override { return {}; }
    };
    AppState state;
    NoEvents events;
    NoOpener opener;
    CommandContext context{state, events, opener};
};

// Tests against one shared server. Each test gets its own settings folder
// (APPDATA, where host keys are recorded) and its own XDG_RUNTIME_DIR (where
// key text is written for the duration of an authentication).
class SshServerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        try {
            server_ = std::make_unique<SshServer>();
        } catch (const std::exception& e) {
            start_error_ = e.what();
        }
    }
    static void TearDownTestSuite() { server_.reset(); }
    void SetUp() override {
        if (!server_) GTEST_FAIL() << start_error_;
    }

    static SshServer& server() { return *server_; }

    TempDir appdata_;
    TempDir runtime_dir_;
    ScopedEnv appdata_env_{"APPDATA", appdata_.path().string()};
    ScopedEnv runtime_env_{"XDG_RUNTIME_DIR", runtime_dir_.path().string()};
    TestCommandContext ctx_;

private:
    static inline std::unique_ptr<SshServer> server_;
    static inline std::string start_error_;
};

}  // namespace kx::test
