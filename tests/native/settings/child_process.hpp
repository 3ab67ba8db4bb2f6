// Child processes for the settings tests: short runs whose output is read to
// the end, and background daemons ended with the test. Each child inherits
// the test's environment as it is when the child starts.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace kx::settings::test {

// True when `program` can be found on PATH.
bool on_path(const std::string& program);

struct ChildRun {
    int exit_code = -1;  // -1 when it could not start or did not exit normally
    std::string out;     // everything it wrote to standard output
};

// Runs `argv` to its end with `input` on its standard input.
ChildRun run_child(const std::vector<std::string>& argv, const std::string& input = "");

// A process left running until this goes away (then SIGTERM and reaped).
class Daemon {
public:
    // Starts `argv` with `input` on its standard input, which stays open for
    // send(); standard output stays readable through read_line(), standard
    // error goes to /dev/null.
    Daemon(const std::vector<std::string>& argv, const std::string& input = "");
    Daemon(const Daemon&) = delete;
    Daemon& operator=(const Daemon&) = delete;
    ~Daemon();

    bool started() const { return pid_ > 0; }
    // The next line of its standard output, without the newline; empty at end.
    std::string read_line();
    // Writes `text` to its standard input.
    bool send(const std::string& text);
    // Ends its standard input, for a program that reads it to the end.
    void close_input();

private:
    pid_t pid_ = -1;
    int in_ = -1;
    int out_ = -1;
};

}  // namespace kx::settings::test
