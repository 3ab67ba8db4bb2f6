#pragma once

#include "core/app/command_registry.hpp"

namespace kx {

// Every command the UI can call, with its argument keys and mode.
CommandRegistry build_command_table();

}  // namespace kx
