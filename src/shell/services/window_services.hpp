// The page's window buttons and title-bar dragging.
#pragma once

#include "shell/services/shell_services.hpp"

namespace kx::shell {

Result<void> minimize_window(ShellContext& ctx);
Result<void> toggle_maximize(ShellContext& ctx);
Result<bool> is_maximized(ShellContext& ctx);
// Moves the window with the pointer until the button is released.
Result<void> start_dragging(ShellContext& ctx);
// Closes the window, which ends the program.
Result<void> close_window(ShellContext& ctx);

}  // namespace kx::shell
