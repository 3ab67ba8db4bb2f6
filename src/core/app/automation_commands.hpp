// Commands that exist only in builds made for end-to-end tests: they let a
// test observe the bridge's concurrency and event ordering from the page.
#pragma once

#include "core/app/command_registry.hpp"

namespace kx {

void add_automation_commands(CommandRegistry& registry);

}  // namespace kx
