// Korvane X Admin: loads what earlier runs persisted, builds the shared state
// and the command table, and opens the one window on the embedded UI.
#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "core/app/app_commands.hpp"
#include "command_table.hpp"
#ifdef KORVANE_AUTOMATION
#include "core/app/automation_commands.hpp"
#endif
#include "core/settings/settings_store.hpp"
#include "shell/bridge.hpp"
#include "shell/gio_default_handler.hpp"
#include "shell/main_thread.hpp"
#include "shell/services/shell_services.hpp"
#include "shell/window.hpp"

int main(int argc, char** argv) {
    // Answered before GTK starts, so it needs no display.
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("korvane-admin %s\n", kx::kProgramVersion);
        return 0;
    }

    // The application id is the window's class (X11 WM_CLASS, Wayland app id),
    // so a dock matches the window to com.korvane.admin.desktop and its icon.
    // GTK's start sets the class to the capitalised program name, so the class
    // is set after it.
    g_set_prgname("com.korvane.admin");
    if (!gtk_init_check(&argc, &argv)) {
        std::fprintf(stderr, "Korvane X Admin: cannot open the display\n");
        return 1;
    }
    gdk_set_program_class("com.korvane.admin");

    // Loads never stop the start: anything unreadable stays empty, except a
    // pin that cannot be opened, which every server call then reports.
    kx::AppState state(kx::settings::load_saved_state());

    kx::shell::GioDefaultHandler opener;
    kx::shell::MainThreadQueue main_thread;
    auto commands = kx::build_command_table();
#ifdef KORVANE_AUTOMATION
    kx::add_automation_commands(commands);
#endif
    kx::shell::Bridge bridge(std::move(commands), kx::shell::build_shell_services(), state, opener, main_thread);
    kx::shell::Window window(bridge, opener);
    window.run();

    // Task threads may still be blocked in network calls, and nothing is
    // saved at exit, so the program ends without waiting for them.
    main_thread.close();
    std::fflush(nullptr);
    std::quick_exit(0);
}
