#include "core/settings/paths.hpp"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <vector>

namespace kx::settings {
namespace {

namespace fs = std::filesystem;

// A variable set to an empty string counts as present and gives an empty path; xdg_dir drops that
// because it is not absolute.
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
    // The entry's strings live in `buffer`, so the folder is copied into a path before returning.
    // The lookup goes by effective user id, the same id that read_key_file compares owners with.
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

std::optional<fs::path> user_dir_entry(std::string_view text, std::string_view name, const fs::path& home) {
    const std::string key = "XDG_" + std::string(name) + "_DIR=";
    std::optional<fs::path> found;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        start = end + 1;
        if (!line.starts_with(key)) continue;
        line.remove_prefix(key.size());
        if (line.size() < 2 || line.front() != '"' || line.back() != '"') continue;
        line = line.substr(1, line.size() - 2);
        // The file escapes '"', '\\' and '$' with a backslash.
        std::string value;
        for (size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\' && i + 1 < line.size()) ++i;
            value += line[i];
        }
        // "$HOME" alone means the folder is switched off; a relative value is invalid.
        if (value.find('\0') != std::string::npos)
            found.reset();
        else if (value.starts_with("$HOME/") && value.size() > 6)
            found = home / value.substr(6);
        else if (value.starts_with('/'))
            found = fs::path(value);
        else
            found.reset();
    }
    return found;
}

fs::path downloads_dir() {
    if (auto profile = env_path("USERPROFILE")) return *profile / "Downloads";
    // Read afresh each time, so a change the user makes applies to the next save.
    constexpr std::streamsize kUserDirsLimit = 64 * 1024;
    std::ifstream in(xdg_dir("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs", std::ios::binary);
    std::string text(kUserDirsLimit, '\0');
    in.read(text.data(), kUserDirsLimit);
    // A file shorter than the limit ends the read early, so the text is cut to what arrived. A
    // missing file leaves it empty, which leads to the fallback below.
    text.resize(static_cast<size_t>(in.gcount()));
    if (auto download = user_dir_entry(text, "DOWNLOAD", home_dir())) return *download;
    return settings_dir() / "Downloads";
}

fs::path registry_dir() { return xdg_dir("XDG_CONFIG_HOME", ".config") / kAppFolder / "registry"; }

fs::path key_dir() { return xdg_dir("XDG_STATE_HOME", ".local/state") / kAppFolder; }

}  // namespace kx::settings
