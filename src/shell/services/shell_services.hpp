// The window's own services, which the page calls with
// window.__korvane.shell(name, args): window buttons, dialogs, opening links,
// process control and the self-updater. They are declared like commands, in
// a registry of their own, so their arguments are decoded and refused with
// the commands' wording.
#pragma once

#include <gtk/gtk.h>

#include <string>
#include <string_view>

#include "core/app/command_registry.hpp"
#include "shell/main_thread.hpp"

namespace kx::shell {

// What a service handler may reach besides its arguments. Task services run
// on worker threads: they may emit events and post to the main thread, and
// touch nothing else.
struct ShellContext {
    GtkWindow* window = nullptr;  // set once the window exists; owned by GTK
    DefaultHandler& opener;
    EventSink& events;
    MainThreadQueue& main_thread;
    // What a restart starts: the running program, or the file an installed
    // update replaced it with. Main thread only.
    std::string program_path;
};

using ShellRegistry = Registry<ShellContext>;

// Every service the page can call, with its argument keys and mode.
ShellRegistry build_shell_services();

// The text for a call naming a service that is not in the table.
std::string unknown_service_text(std::string_view name);

// Runs `action` on the window once the current call has been answered: the
// page hears back before its window closes.
void after_reply(ShellContext& ctx, std::function<void(GtkWindow*)> action);

}  // namespace kx::shell
