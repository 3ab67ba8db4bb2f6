// Where the console keeps its files for the current user.
#pragma once

#include <filesystem>

namespace kx::settings {

// "APPDATA", else "HOME", else the current directory.
std::filesystem::path settings_dir();
// "LOCALAPPDATA" (else $XDG_DATA_HOME, else ~/.local/share) + "KorvaneX".
std::filesystem::path secrets_dir();
// "USERPROFILE" + "Downloads", else settings_dir() + "Downloads".
std::filesystem::path downloads_dir();
// Per-user value store standing in for HKCU\Software\KorvaneX: one file per
// value under $XDG_CONFIG_HOME (else ~/.config) + "KorvaneX/registry".
std::filesystem::path registry_dir();
// Folder of the sealing key file: $XDG_STATE_HOME (else ~/.local/state) +
// "KorvaneX". Deliberately apart from secrets_dir() and registry_dir(), so a
// copy of either folder alone cannot be unsealed.
std::filesystem::path key_dir();

}  // namespace kx::settings
