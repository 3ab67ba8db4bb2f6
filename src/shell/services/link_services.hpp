// Addresses that leave the program: they open in the user's default
// application, never in the window.
#pragma once

#include <string>

#include "shell/services/shell_services.hpp"

namespace kx::shell {

// http(s), mailto and tel addresses, in any letter case.
bool is_external_address(const std::string& uri);

// Opens an external address with the default application; anything else is
// refused with "address not allowed: " + the address.
Result<void> open_link(ShellContext& ctx, std::string url);

}  // namespace kx::shell
