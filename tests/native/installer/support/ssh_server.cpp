/*
 * Runs a real SSH server as a child process for tests, with freshly made client keys and a
 * temporary folder that holds all its files. Construction generates the keys, lists the accepted
 * ones, picks a port, lets the script prepare the state folder and then starts the server. Short
 * helper commands go through run_program, which waits for them, while the server itself is spawned
 * and tracked by pid_. Stopping and starting again reuses the same port and state folder. TempDir
 * and ScopedEnv undo their changes when they leave scope.
 */
#include "support/ssh_server.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kx::test {
namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(KX_SOURCE_DIR) / "dev/ssh-target/ssh-target";

// Forks a child that runs `argv` with its output in `output_file` (or
// discarded), no standard input, and a SIGTERM when this process dies.
pid_t spawn(const std::vector<std::string>& argv, const fs::path& output_file) {
    // These pointers refer to the strings in argv, which must outlive the fork; execv needs the
    // closing null pointer to find the end of the list.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        int in = ::open("/dev/null", O_RDONLY);
        int out = ::open(output_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    return pid;
}

// Reaps the child and returns its exit code, or 128 plus the signal number if a signal ended it:
// SIGTERM (15) gives 143. A wait interrupted by a signal is retried.
int wait_exit(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Tests a port by binding it on the loopback address of the given family and releasing it at once;
// sockaddr_storage is large enough for either address type.
bool can_bind(int family, std::uint16_t port) {
    int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage storage{};
    socklen_t length;
    if (family == AF_INET) {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof *v4;
    } else {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        v6->sin6_addr = in6addr_loopback;
        length = sizeof *v6;
    }
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) == 0;
    ::close(fd);
    return ok;
}

// A port that is free on both loopback addresses, as the kernel hands out.
std::uint16_t free_port() {
    // The kernel picks a free IPv4 port because port 0 is bound. The same number may be taken on
    // ::1, and then another round asks for a new one, up to 50 times.
    for (int attempt = 0; attempt < 50; ++attempt) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(fd, reinterpret_cast<sockaddr*>(&address), length);
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
        ::close(fd);
        std::uint16_t port = ntohs(address.sin_port);
        if (port != 0 && can_bind(AF_INET6, port)) return port;
    }
    throw std::runtime_error("no free loopback port");
}

bool accepts_connections(std::uint16_t port) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

// Names the private key file within the server's folder; ssh-keygen writes the public half beside
// it with ".pub" added.
const char* key_name(ClientKey key) {
    switch (key) {
        case ClientKey::Ed25519:
            return "id_ed25519";
        case ClientKey::Ed25519Protected:
            return "id_ed25519_protected";
        case ClientKey::EcdsaPem:
            return "id_ecdsa_pem";
        case ClientKey::Unauthorised:
            return "id_unauthorised";
    }
    return "";
}

}  // namespace

TempDir::TempDir() {
    // mkdtemp replaces the six X characters in this string itself, so afterwards it holds the real
    // folder name.
    std::string pattern = (fs::temp_directory_path() / "kx-installer-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    fs::remove_all(path_, ec);
}

// Copies the old value before changing it, since setenv may invalidate the pointer from getenv. No
// value means the variable is unset for the scope, which differs from an empty one. Scopes on the
// same name must end in reverse order to restore the first value.
ScopedEnv::ScopedEnv(std::string name, std::optional<std::string> value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) previous_ = old;
    if (value)
        ::setenv(name_.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

ScopedEnv::~ScopedEnv() {
    if (previous_)
        ::setenv(name_.c_str(), previous_->c_str(), 1);
    else
        ::unsetenv(name_.c_str());
}

std::string file_contents(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Output goes to a file, not a pipe, so a talkative program cannot block while this process waits
// for it. A program that cannot be executed shows up as status 127.
std::string run_program(const std::vector<std::string>& argv) {
    TempDir scratch;
    auto output_file = scratch.path() / "output";
    int status = wait_exit(spawn(argv, output_file));
    std::string output = file_contents(output_file);
    if (status != 0) throw std::runtime_error(argv[0] + " failed (" + std::to_string(status) + "): " + output);
    return output;
}

SshServer::SshServer() {
    // The test account must be able to reach its home folder below ours.
    fs::permissions(dir_.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
    auto keygen = [&](ClientKey key, std::vector<std::string> options) {
        std::vector<std::string> argv{
            "/usr/bin/ssh-keygen", "-q", "-C", "kx-test", "-f", (dir_.path() / key_name(key)).string()};
        argv.insert(argv.end(), options.begin(), options.end());
        run_program(argv);
    };
    keygen(ClientKey::Ed25519, {"-t", "ed25519", "-N", ""});
    keygen(ClientKey::Ed25519Protected, {"-t", "ed25519", "-N", kKeyPassphrase});
    // "-m PEM" stores this key in the older PEM format instead of OpenSSH's own, so both formats
    // are covered.
    keygen(ClientKey::EcdsaPem, {"-t", "ecdsa", "-m", "PEM", "-N", ""});
    keygen(ClientKey::Unauthorised, {"-t", "ed25519", "-N", ""});

    auto authorized = dir_.path() / "authorized_keys";
    {
        // The block closes the stream, so the list is fully written before the script is given it.
        // The Unauthorised key is left out on purpose.
        std::ofstream out(authorized);
        for (auto key : {ClientKey::Ed25519, ClientKey::Ed25519Protected, ClientKey::EcdsaPem})
            out << file_contents(dir_.path() / (std::string(key_name(key)) + ".pub"));
    }
    port_ = free_port();
    // The port is chosen once and handed over here; start() passes only the state folder, yet
    // polls this same port.
    run_program({kScript.string(), "prepare", state_dir().string(), std::to_string(port_), kUser, kPassword,
                 authorized.string()});
    start();
}

SshServer::~SshServer() { stop(); }

fs::path SshServer::key_file(ClientKey key) const { return dir_.path() / key_name(key); }

fs::path SshServer::home() const { return state_dir() / "home" / kUser; }

void SshServer::start() {
    pid_ = spawn({kScript.string(), "run", state_dir().string()}, state_dir() / "sshd.log");
    // Waits until sshd listens; an early exit is reported with its log.
    for (int attempt = 0; attempt < 400; ++attempt) {
        // WNOHANG makes this a poll: it returns the pid only once the child has exited. That call
        // also reaps it, so pid_ is cleared to keep stop() from signalling a number that may be
        // reused.
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            pid_ = -1;
            throw std::runtime_error("the test SSH server did not start: " + log());
        }
        if (accepts_connections(port_)) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // When start() throws inside the constructor, the destructor never runs, so the process has to
    // be ended here. The limit is 400 rounds of 50 ms, about 20 seconds.
    stop();
    throw std::runtime_error("the test SSH server does not listen: " + log());
}

void SshServer::stop() {
    // Makes repeated calls harmless, such as the destructor's after a failed restart.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    wait_exit(pid_);
    pid_ = -1;
}

// Port and state folder stay the same, so a client meets the new key at an address it may already
// know.
void SshServer::restart_with_new_host_key() {
    stop();
    run_program({kScript.string(), "new-host-key", state_dir().string()});
    start();
}

}  // namespace kx::test
