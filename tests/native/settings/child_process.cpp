/*
 * Starts programs with pipes on their standard input and output and throws their standard error
 * away. Both kinds of run go through spawn(), which hands back the process id and the caller's two
 * pipe ends. run_child() closes the input, reads the output to its end and then reaps the child,
 * while Daemon keeps both ends open until close_input() or its destructor. A failed start is
 * carried as -1 in the id and descriptors, and the later calls check for that.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <sstream>

namespace kx::settings::test {
namespace {

// Owns nothing: whoever receives it must close both descriptors and reap the process.
struct Spawned {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
};

bool write_all(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        // A pipe may take only part of the text: if 4 of 10 bytes go out, the next round writes 6
        // from offset 4.
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Starts `argv` with `input` written to its standard input and its standard
// output on a pipe; both pipe ends stay with the caller.
Spawned spawn(const std::vector<std::string>& argv, const std::string& input) {
    int in_pipe[2];
    int out_pipe[2];
    // Close-on-exec keeps these descriptors out of every child. One that inherited the write end
    // of its own input would never see that input end; the copies made by dup2 below stay open.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0) return {};
    if (::pipe2(out_pipe, O_CLOEXEC) != 0) {
        ::close(in_pipe[0]);
        ::close(in_pipe[1]);
        return {};
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    Spawned child;
    if (posix_spawnp(&child.pid, args[0], &actions, nullptr, args.data(), environ) != 0) child.pid = -1;
    // The child's pipe ends are closed next, since an output write end left open here would keep
    // reads from ever reaching the end.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    if (child.pid <= 0) {
        ::close(in_pipe[1]);
        ::close(out_pipe[0]);
        return {};
    }
    // A short text fits the pipe's buffer, so this never waits on the child.
    write_all(in_pipe[1], input);
    child.in = in_pipe[1];
    child.out = out_pipe[0];
    return child;
}

}  // namespace

bool on_path(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::istringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && ::access((std::filesystem::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

ChildRun run_child(const std::vector<std::string>& argv, const std::string& input) {
    ChildRun run;
    Spawned child = spawn(argv, input);
    if (child.pid <= 0) return run;
    ::close(child.in);
    // Output is drained before waiting, because a child that fills the pipe would block and never
    // exit.
    char buffer[4096];
    for (ssize_t n; (n = ::read(child.out, buffer, sizeof buffer)) != 0;) {
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        run.out.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(child.out);
    int status = 0;
    while (::waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by a signal keeps the default exit code of -1.
    if (WIFEXITED(status)) run.exit_code = WEXITSTATUS(status);
    return run;
}

Daemon::Daemon(const std::vector<std::string>& argv, const std::string& input) {
    Spawned child = spawn(argv, input);
    pid_ = child.pid;
    in_ = child.in;
    out_ = child.out;
}

Daemon::~Daemon() {
    if (in_ >= 0) ::close(in_);
    if (out_ >= 0) ::close(out_);
    // Passing -1 to kill() would signal every process this user may signal, so a failed start must
    // stop here.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
}

// Reads one byte at a time so that nothing after the newline is taken from the next call. It
// blocks until a line or the end arrives, and a blank line looks the same as the end.
std::string Daemon::read_line() {
    std::string line;
    char c;
    while (out_ >= 0 && ::read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
}

bool Daemon::send(const std::string& text) { return in_ >= 0 && write_all(in_, text); }

void Daemon::close_input() {
    if (in_ >= 0) ::close(in_);
    // Marks the input as closed, so the destructor does not close it twice and send() returns
    // false.
    in_ = -1;
}

}  // namespace kx::settings::test
