// Where the console keeps its files for the current user.
#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace kx::settings {

// "APPDATA", else "HOME", else the current directory.
std::filesystem::path settings_dir();
// "LOCALAPPDATA" (else $XDG_DATA_HOME, else ~/.local/share) + "KorvaneX".
std::filesystem::path secrets_dir();
// "USERPROFILE" + "Downloads"; else the user's XDG download folder
// (XDG_DOWNLOAD_DIR in $XDG_CONFIG_HOME/user-dirs.dirs); else settings_dir() + "Downloads".
std::filesystem::path downloads_dir();
// The folder that a user-dirs.dirs `text` names for XDG_<name>_DIR (the last
// valid line wins), with "$HOME/" read as `home`; none when absent, switched
// off ("$HOME") or not absolute.
std::optional<std::filesystem::path> user_dir_entry(std::string_view text, std::string_view name,
                                                    const std::filesystem::path& home);
// Per-user value store standing in for HKCU\Software\KorvaneX: one file per
// value under $XDG_CONFIG_HOME (else ~/.config) + "KorvaneX/registry".
std::filesystem::path registry_dir();
// Folder of the sealing key file: $XDG_STATE_HOME (else ~/.local/state) +
// "KorvaneX". Deliberately apart from secrets_dir() and registry_dir(), so a
// copy of either folder alone cannot be unsealed.
std::filesystem::path key_dir();

}  // namespace kx::settings
