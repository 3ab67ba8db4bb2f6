#include "shell/services/shell_services.hpp"

#include <memory>

#include "core/app/glib_ptr.hpp"
#include "shell/services/dialog_services.hpp"
#include "shell/services/link_services.hpp"
#include "shell/services/process_services.hpp"
#include "shell/services/update_services.hpp"
#include "shell/services/window_services.hpp"

namespace kx::shell {

ShellRegistry build_shell_services() {
    ShellRegistry r;
    using enum Mode;

    // Window buttons and dragging
    r.add("window.minimize", MainThread, minimize_window);
    r.add("window.toggleMaximize", MainThread, toggle_maximize);
    r.add("window.isMaximized", MainThread, is_maximized);
    r.add("window.startDragging", MainThread, start_dragging);
    r.add("window.close", MainThread, close_window);

    // Native dialogs; a title left out takes the dialog's usual one
    r.add("dialog.message", MainThread, {"title", "message", "kind"}, show_message_dialog);
    r.add("dialog.confirm", MainThread, {"title", "message"}, show_confirm_dialog);
    r.add("dialog.save", MainThread, {"title", "defaultPath", "filters"}, choose_save_file);
    r.add("dialog.open", MainThread, {"title", "defaultPath", "filters", "directory"}, choose_open_file);

    // Links and the program itself
    r.add("shell.open", MainThread, {"url"}, open_link);
    r.add("process.exit", MainThread, exit_program);
    r.add("process.restart", MainThread, restart_program);

    // Self-updater: network and file work on the task pool
    r.add("updater.check", Task, check_for_update);
    r.add("updater.downloadAndInstall", Task, download_and_install);
    return r;
}

std::string unknown_service_text(std::string_view name) { return "unknown shell operation " + std::string(name); }

void after_reply(ShellContext& ctx, std::function<void(GtkWindow*)> action) {
    // The reference keeps the window object valid even if something else
    // destroys it first.
    std::shared_ptr<GtkWindow> window(GTK_WINDOW(g_object_ref(ctx.window)), GObjectUnref{});
    ctx.main_thread.post([window, action = std::move(action)] { action(window.get()); });
}

}  // namespace kx::shell
