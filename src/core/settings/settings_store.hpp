// Loads and stores of the saved connection, the session token, the pinned
// server certificate and the master key, each sealed to the current OS user.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <span>

#include "core/app/app_state.hpp"
#include "core/app/result.hpp"
#include "core/settings/bytes.hpp"
#include "core/settings/connection_config.hpp"
#include "core/settings/paths.hpp"

namespace kx::settings {

// Loads run once at start. The saved connection: nothing when none is saved
// or the file holds no connection; a sealed file that cannot be opened (its
// key refused or gone, the data altered) is an error ("cannot open the saved
// connection (…)").
Result<std::optional<ConnectionConfig>> read_saved_config();
// The connection and the token never fail: anything unreadable is empty.
std::optional<ConnectionConfig> load_config();
std::optional<std::string> load_token();
// The pinned certificate's file, else the registry value (which is then
// copied, still sealed, to the file); nothing when neither exists. A pin that
// is stored but cannot be opened is an error ("cannot unseal the pinned
// server certificate (…); connect again with the connection key to replace
// it"), never "no pin": without a pin any server certificate is accepted.
Result<std::optional<std::string>> load_server_pin();
// What the start puts in AppState: the three loads above, a pin that cannot
// be opened as server_pin_error and a connection that cannot be opened as
// config_error.
AppStateFields load_saved_state();

// Fails with "protect: CryptProtectData: …" or the file system's text.
Status save_config(const ConnectionConfig& config);
// Best effort: a token that cannot be stored lives in memory only.
void save_token(const std::string& token);
void delete_token();
// Each writes its file in secrets_dir() and the same sealed bytes as its
// registry value; only a failure before the file is written is reported.
Status store_server_pin(const std::string& pem);
Status store_master_key(const std::vector<std::uint8_t>& key);
// Removes the stored pin (its file and registry value), so the next sign-in
// pins the server's certificate afresh.
Status discard_server_pin();

// Seals `plain` for a file of the console. A new sealing key is made only
// while no sealed secret is stored: a new key could never open those.
Result<Bytes> seal_secret(std::span<const std::uint8_t> plain);

// The sequence number of the newest update feed the updater has verified;
// nothing when none is stored or the file is unreadable. The store is best
// effort, like the token's.
std::optional<std::uint64_t> load_newest_update_feed();
void store_newest_update_feed(std::uint64_t sequence);

}  // namespace kx::settings
