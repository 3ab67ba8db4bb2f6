#include "shell/services/process_services.hpp"

#include "core/app/glib_ptr.hpp"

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
    // Started before the reply: if the program cannot start, this one stays
    // open and the page shows why.
    if (ctx.program_path.empty()) return fail("Relaunch failed: the program file is unknown");
    std::string program = ctx.program_path;
    char* argv[] = {program.data(), nullptr};
    GError* raw_error = nullptr;
    if (!g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, &raw_error)) {
        GErrorPtr error(raw_error);
        return fail(std::string("Relaunch failed: ") + error->message);
    }
    after_reply(ctx, [](GtkWindow* window) { gtk_widget_destroy(GTK_WIDGET(window)); });
    return {};
}

}  // namespace kx::shell
