// The self-updater as the page sees it. Both services block on the network
// and run on the task pool.
#pragma once

#include "shell/services/shell_services.hpp"

namespace kx::shell {

// The offered update {"version", "notes", "date"}, or null when none is newer.
Result<Json> check_for_update(ShellContext& ctx);

// Checks again, then downloads, verifies and installs the offered update.
// Progress reaches the page as "updater-progress" events; a later restart
// starts the installed file.
Result<void> download_and_install(ShellContext& ctx);

}  // namespace kx::shell
