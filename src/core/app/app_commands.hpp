// Commands about the program itself.
#pragma once

#include <string>

#include "core/app/command_registry.hpp"

namespace kx {

inline constexpr const char* kProgramVersion = "0.2.0";

Result<std::string> get_version(CommandContext&);
Result<std::string> get_username(CommandContext&);

// The operating-system user name: "USERNAME", then "USER", then "Admin".
std::string os_user_name();

}  // namespace kx
