// The composition root of the command table: every command the UI can call,
// declared once with its arguments, mode, handler and result type.
#pragma once

#include "core/app/command_registry.hpp"

namespace kx {

CommandRegistry build_command_table();

}  // namespace kx
