#include "core/settings/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <vector>

namespace kx::settings {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path> env_path(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return fs::path(value);
}

fs::path home_dir() {
    if (auto home = env_path("HOME")) return *home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr)
        return fs::path(found->pw_dir);
    return fs::path(".");
}

// An XDG base folder: the variable when it holds an absolute path (relative
// values are invalid and ignored), else the given folder under home.
fs::path xdg_dir(const char* name, const fs::path& home_relative) {
    if (auto value = env_path(name); value && value->is_absolute()) return *value;
    return home_dir() / home_relative;
}

constexpr const char* kAppFolder = "KorvaneX";

}  // namespace

fs::path settings_dir() {
    if (auto appdata = env_path("APPDATA")) return *appdata;
    if (auto home = env_path("HOME")) return *home;
    return fs::path(".");
}

fs::path secrets_dir() {
    if (auto local = env_path("LOCALAPPDATA")) return *local / kAppFolder;
    return xdg_dir("XDG_DATA_HOME", ".local/share") / kAppFolder;
}

fs::path downloads_dir() {
    if (auto profile = env_path("USERPROFILE")) return *profile / "Downloads";
    return settings_dir() / "Downloads";
}

fs::path registry_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config") / kAppFolder / "registry"; }

fs::path key_dir() { return xdg_dir("XDG_STATE_HOME", ".local/state") / kAppFolder; }

}  // namespace kx::settings
