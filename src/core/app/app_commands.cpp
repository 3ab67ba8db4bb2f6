/*
 * Answers with a version fixed at build time and a user name read from the environment at each
 * call; neither uses the context.
 */
#include "core/app/app_commands.hpp"

#include <cstdlib>

namespace kx {

std::string os_user_name() {
    for (const char* variable : {"USERNAME", "USER"}) {
        if (const char* value = std::getenv(variable)) return value;
    }
    return "Admin";
}

Result<std::string> get_version(CommandContext&) { return std::string(kProgramVersion); }

Result<std::string> get_username(CommandContext&) { return os_user_name(); }

}  // namespace kx
