/*
 * Starts helper programs for the fixtures and finds them folders and ports. spawn serves both
 * run_process, which collects the output until the program ends, and ChildProcess, which leaves it
 * running. The pipe ends are close-on-exec and the parent closes its write end, so a reader sees
 * end of file once the program's own copies are gone.
 */
#include "support/install_sandbox_process.hpp"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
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

// Forks and execs `argv` with stdin from /dev/null, stdout to `out_fd` and
// stderr to `err_fd`.
pid_t spawn(const std::vector<std::string>& argv, int out_fd, int err_fd) {
    // Built before the fork, since the child of a threaded process should not allocate memory. The
    // pointers borrow from argv, and execvp needs the closing null.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid == 0) {
        const int null_fd = open("/dev/null", O_RDONLY);
        dup2(null_fd, 0);
        dup2(out_fd, 1);
        dup2(err_fd, 2);
        execvp(args[0], args.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent; run_process then reports 127.
        _exit(127);
    }
    return pid;
}

int wait_status(pid_t pid) {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ProcessResult run_process(const std::vector<std::string>& argv) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const pid_t pid = spawn(argv, fds[1], fds[1]);
    close(fds[1]);
    ProcessResult result;
    char buffer[4096];
    // Drained before waiting: a program blocked on a full pipe would never exit.
    for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        result.output.append(buffer, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    result.exit_status = wait_status(pid);
    return result;
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& stderr_file) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
    const int err_fd = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    pid_ = spawn(argv, fds[1], err_fd);
    close(fds[1]);
    close(err_fd);
    stdout_fd_ = fds[0];
}

ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        // The wait that follows has no limit, so the program must end on SIGTERM.
        kill(pid_, SIGTERM);
        wait_status(pid_);
    }
    if (stdout_fd_ >= 0) close(stdout_fd_);
}

std::string ChildProcess::read_line() {
    std::string line;
    char c;
    while (true) {
        // Read byte by byte, so nothing beyond the line is taken from the pipe.
        const ssize_t n = read(stdout_fd_, &c, 1);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || c == '\n') return line;
        line += c;
    }
}

std::filesystem::path make_temp_dir(const std::filesystem::path& parent, const std::string& prefix) {
    std::string pattern = (parent / (prefix + "XXXXXX")).string();
    // mkdtemp writes the chosen name over the six X in pattern.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed in " + parent.string());
    return pattern;
}

std::uint16_t free_tcp_port() {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof addr;
    // sin_port is still zero, so bind lets the kernel choose a port, and getsockname reads it
    // back.
    if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length) != 0) {
        close(fd);
        throw std::runtime_error("no free TCP port");
    }
    close(fd);
    return ntohs(addr.sin_port);
}

bool wait_for_listener(std::uint16_t port) {
    // 200 tries with 50 ms pauses give up after about ten seconds. Each try uses a new socket,
    // because one whose connect failed cannot be reused portably.
    for (int attempt = 0; attempt < 200; ++attempt) {
        const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_port = htons(port);
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool up = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        if (up) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

std::string read_text(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void write_text(const std::filesystem::path& file, const std::string& text) {
    // The temporary stream is closed at the end of this statement, so a program started next sees
    // the text.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

}  // namespace kx::test
