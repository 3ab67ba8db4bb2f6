/*
 * Redirects one test's user environment into a temporary folder and undoes it afterwards, with
 * helpers for files and legacy-encoded text. SetUp passes each variable through set_env, which
 * notes the former value in saved_; TearDown replays saved_ and then deletes the tree under root_.
 * The helpers are free functions and touch neither of the two.
 */
#include "temp_user.hpp"

#include <sodium.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "build_settings.hpp"

namespace kx::settings::test {

namespace fs = std::filesystem;

void TempUser::SetUp() {
    std::string pattern = (fs::temp_directory_path() / "kx-settings-XXXXXX").string();
    // mkdtemp writes the chosen name over the X characters in place, so pattern holds the real
    // folder afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    set_env("APPDATA", (root_ / "appdata").string());
    set_env("LOCALAPPDATA", (root_ / "localappdata").string());
    set_env("HOME", (root_ / "home").string());
    set_env("XDG_CONFIG_HOME", (root_ / "config").string());
    set_env("XDG_DATA_HOME", (root_ / "data").string());
    set_env("XDG_STATE_HOME", (root_ / "state").string());
    set_env("DBUS_SESSION_BUS_ADDRESS", std::nullopt);
    for (const char* dir : {"appdata", "localappdata", "home"}) fs::create_directory(root_ / dir);
}

void TempUser::TearDown() {
    for (const auto& [name, value] : saved_) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

void TempUser::set_env(const std::string& name, const std::optional<std::string>& value) {
    // The first change alone is noted. If a test sets HOME again after SetUp, the saved value is
    // still the one from before the test.
    if (!saved_.contains(name)) {
        const char* old = std::getenv(name.c_str());
        saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    if (value)
        ::setenv(name.c_str(), value->c_str(), 1);
    else
        ::unsetenv(name.c_str());
}

Bytes read_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_bytes(const fs::path& path, const Bytes& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string legacy_encode(const std::string& plain) {
    const std::string key = kx::build::legacy_config_key;
    Bytes mixed = to_bytes(plain);
    // The key repeats along the text: with a 3-byte key, byte 4 is mixed with key[1].
    for (std::size_t i = 0; i < mixed.size(); ++i) mixed[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
    // The macro counts the terminator too: 3 input bytes give 5 here and 4 after the resize.
    std::string encoded(sodium_base64_ENCODED_LEN(mixed.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(encoded.data(), encoded.size(), mixed.data(), mixed.size(), sodium_base64_VARIANT_ORIGINAL);
    encoded.resize(encoded.size() - 1);  // the terminating NUL
    return "KVX_ENC:" + encoded;
}

std::vector<fs::path> files_below(const fs::path& dir) {
    std::vector<fs::path> files;
    for (const auto& entry : fs::recursive_directory_iterator(dir))
        if (entry.is_regular_file()) files.push_back(entry.path());
    return files;
}

}  // namespace kx::settings::test
