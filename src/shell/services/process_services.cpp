#include "shell/services/process_services.hpp"

#include "shell/glib_ptr.hpp"

namespace kx::shell {

std::string running_program_path() {
    GCharPtr self(g_file_read_link("/proc/self/exe", nullptr));
    return self ? self.get() : "";
}

Result<void> exit_program(ShellContext& ctx) {
    after_reply(ctx, [](GtkWindow* window) { gtk_widget_destroy(GTK_WIDGET(window)); });
    return {};
}

Result<void> restart_program(ShellContext& ctx) {
    after_reply(ctx, [program = ctx.program_path](GtkWindow* window) mutable {
        if (!program.empty()) {
            char* argv[] = {program.data(), nullptr};
            g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
        }
        gtk_widget_destroy(GTK_WIDGET(window));
    });
    return {};
}

}  // namespace kx::shell
