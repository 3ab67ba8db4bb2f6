// Child processes and temporary folders for the installer's test fixtures.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace kx::test {

struct ProcessResult {
    int exit_status = -1;  // -1 when the process did not exit normally
    std::string output;    // standard output and standard error together
};

// Runs `argv` to its end, with no standard input.
ProcessResult run_process(const std::vector<std::string>& argv);

// A background process; ended (SIGTERM, then waited for) when destroyed.
class ChildProcess {
public:
    // Starts `argv`; its standard output is readable with read_line, its
    // standard error goes to `stderr_file`.
    ChildProcess(const std::vector<std::string>& argv, const std::filesystem::path& stderr_file);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // One line of standard output without its line end; empty at the end.
    std::string read_line();
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    int stdout_fd_ = -1;
};

// A new folder below `parent` whose name starts with `prefix`.
std::filesystem::path make_temp_dir(const std::filesystem::path& parent, const std::string& prefix);

// A TCP port on 127.0.0.1 that nothing listens on right now.
std::uint16_t free_tcp_port();

// Waits until something accepts TCP connections on 127.0.0.1:`port`.
bool wait_for_listener(std::uint16_t port);

std::string read_text(const std::filesystem::path& file);
void write_text(const std::filesystem::path& file, const std::string& text);

}  // namespace kx::test
