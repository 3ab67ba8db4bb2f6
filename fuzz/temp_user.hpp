// Points every per-user folder of the process at a fresh temporary folder and
// leaves the session bus unset, so that the code under test reads and writes
// only there (its sealing key lives in a key file inside).
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <string>

namespace kx::fuzz {

inline void use_temp_user() {
    char folder[] = "/tmp/korvane-fuzz-XXXXXX";
    if (mkdtemp(folder) == nullptr) {
        std::perror("mkdtemp");
        abort();
    }
    for (const char* name : {"HOME", "APPDATA", "LOCALAPPDATA", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_STATE_HOME"})
        setenv(name, folder, 1);
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
}

}  // namespace kx::fuzz
