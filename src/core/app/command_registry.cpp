/*
 * Words the error for a command name the registry lacks.
 */
#include "core/app/command_registry.hpp"

namespace kx {

std::string unknown_command_text(std::string_view name) { return "command " + std::string(name) + " not found"; }

}  // namespace kx
