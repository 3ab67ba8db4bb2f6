// Reading the user's XDG download folder out of user-dirs.dirs.
#include <gtest/gtest.h>

#include <optional>

#include "core/settings/paths.hpp"

namespace kx::settings {
namespace {

// Feeds user_dir_entry the text of a user-dirs.dirs file and compares the folder it finds for
// DOWNLOAD. A leading $HOME becomes the given home folder, backslash escapes are undone, and the
// last matching line wins, so "a" followed by "b" gives home / "b".
TEST(UserDirs, TheDownloadLineNamesTheFolder) {
    const std::filesystem::path home = "/home/ana";
    struct Case {
        const char* text;
        std::optional<std::filesystem::path> folder;
    };
    // The cases without a folder are $HOME alone, a relative path, a value without quotes, an
    // indented line, a longer variable name and an empty text.
    for (const Case& c : {
             Case{"XDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n", home / "Descargas"},
             Case{"# comment\nXDG_DOWNLOAD_DIR=\"/data/in\"", std::filesystem::path("/data/in")},
             Case{"XDG_DOWNLOAD_DIR=\"$HOME/My \\\"Files\\\" \\$1\"\n", home / "My \"Files\" $1"},
             Case{"XDG_DOWNLOAD_DIR=\"$HOME/a\"\nXDG_DOWNLOAD_DIR=\"$HOME/b\"\n", home / "b"},
             Case{"XDG_DOWNLOAD_DIR=\"$HOME\"\n", std::nullopt},
             Case{"XDG_DOWNLOAD_DIR=\"Downloads\"\n", std::nullopt},
             Case{"XDG_DOWNLOAD_DIR=$HOME/unquoted\n", std::nullopt},
             Case{"  XDG_DOWNLOAD_DIR=\"$HOME/indented\"\n", std::nullopt},
             Case{"XDG_DOWNLOAD_DIRECTORY=\"$HOME/x\"\n", std::nullopt},
             Case{"", std::nullopt},
         }) {
        EXPECT_EQ(user_dir_entry(c.text, "DOWNLOAD", home), c.folder) << c.text;
    }
}

}  // namespace
}  // namespace kx::settings
