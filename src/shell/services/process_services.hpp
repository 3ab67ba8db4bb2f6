// Ending and restarting the program.
#pragma once

#include <string>

#include "shell/services/shell_services.hpp"

namespace kx::shell {

// The running program's file; empty when it cannot be read.
std::string running_program_path();

Result<void> exit_program(ShellContext& ctx);
// Starts the program file again (the updated one after an update), then
// ends this one. When it cannot be started, fails with "Relaunch failed: "
// and the reason, and this program stays open.
Result<void> restart_program(ShellContext& ctx);

}  // namespace kx::shell
