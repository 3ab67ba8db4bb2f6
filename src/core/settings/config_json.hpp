// The saved connection's JSON text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/settings/connection_config.hpp"

namespace kx::settings {

// Pretty-printed with two-space indentation, members in their fixed order;
// "admin_password_set" is always written as true. The strings must be valid
// UTF-8.
std::string config_to_json(const ConnectionConfig& config);

// All four members required with their JSON types, the port within 0–65535;
// other members are ignored. Anything else is nothing.
std::optional<ConnectionConfig> config_from_json(std::string_view text);

}  // namespace kx::settings
