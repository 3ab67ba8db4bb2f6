#include "core/settings/settings_store.hpp"

namespace kx::settings {

std::optional<ConnectionConfig> load_config() { return std::nullopt; }
std::optional<std::string> load_token() { return std::nullopt; }
std::optional<std::string> load_server_pin() { return std::nullopt; }

}  // namespace kx::settings
