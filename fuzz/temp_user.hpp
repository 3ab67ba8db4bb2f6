// Points every per-user folder of the process at a fresh temporary folder and
// leaves the session bus unset, so that the code under test reads and writes
// only there (its sealing key lives in a key file inside). The folder is
// removed when the fuzzer exits; a crash leaves it for a look.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kx::fuzz {

inline std::string& temp_user_folder() {
    static std::string folder;
    return folder;
}

inline void use_temp_user() {
    char folder[] = "/tmp/korvane-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        abort();
    }
    temp_user_folder() = folder;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(temp_user_folder(), ignored);
    });
    for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        setenv(name, folder, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace kx::fuzz
