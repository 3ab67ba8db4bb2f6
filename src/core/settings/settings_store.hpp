// Loads and stores of the saved connection, the session token, the pinned
// server certificate and the master key, each sealed to the current OS user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/app/result.hpp"
#include "core/settings/connection_config.hpp"

namespace kx::settings {

// Folders: "APPDATA" (else "HOME", else "."), and "LOCALAPPDATA" (else
// $XDG_DATA_HOME, else ~/.local/share) followed by "KorvaneX".
std::filesystem::path settings_dir();
std::filesystem::path secrets_dir();

// Loads run once at start and never fail: anything unreadable is empty.
std::optional<ConnectionConfig> load_config();
std::optional<std::string> load_token();
std::optional<std::string> load_server_pin();

Status save_config(const ConnectionConfig& config);
void save_token(const std::string& token);
void delete_token();
Status store_server_pin(const std::string& pem);
Status store_master_key(const std::vector<std::uint8_t>& key);

}  // namespace kx::settings
