// Commands about the program itself.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"
#include "program_version.hpp"

namespace kx {

inline constexpr const char* kProgramVersion = build::program_version;

Result<std::string> get_version(CommandContext&);
Result<std::string> get_username(CommandContext&);

// The operating-system user name: "USERNAME", then "USER", then "Admin".
std::string os_user_name();

}  // namespace kx
