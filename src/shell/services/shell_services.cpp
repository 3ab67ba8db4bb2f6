#include "shell/services/shell_services.hpp"

#include <memory>
#include <optional>
#include <vector>

#include "core/app/glib_ptr.hpp"
#include "shell/services/dialog_services.hpp"
#include "shell/services/link_services.hpp"
#include "shell/services/process_services.hpp"
#include "shell/services/update_services.hpp"
#include "shell/services/window_services.hpp"

namespace kx::shell {

namespace {

// The arguments of each service; member names are the JSON keys the page sends.
struct MessageArgs {
    std::optional<std::string> title;
    std::optional<std::string> message;
    std::optional<std::string> kind;
    KX_FIELDS(MessageArgs, title, message, kind)
    static constexpr TsOverride kTsOverrides[] = {{"kind", "'info' | 'warning' | 'error'"}};
};
struct ConfirmArgs {
    std::optional<std::string> title;
    std::optional<std::string> message;
    KX_FIELDS(ConfirmArgs, title, message)
};
struct SaveDialogArgs {
    std::optional<std::string> title;
    std::optional<FilePath> defaultPath;
    std::optional<std::vector<FileFilter>> filters;
    KX_FIELDS(SaveDialogArgs, title, defaultPath, filters)
};
struct OpenDialogArgs {
    std::optional<std::string> title;
    std::optional<FilePath> defaultPath;
    std::optional<std::vector<FileFilter>> filters;
    std::optional<bool> directory;
    KX_FIELDS(OpenDialogArgs, title, defaultPath, filters, directory)
};
struct LinkArgs {
    std::string url;
    KX_FIELDS(LinkArgs, url)
};

constexpr TsType kChosenPath{"string | null"};
constexpr TsType kOfferedUpdate{"OfferedUpdate", "{ version: string; notes?: string; date?: string } | null"};

}  // namespace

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
    r.add<MessageArgs>("dialog.message", MainThread, show_message_dialog);
    r.add<ConfirmArgs>("dialog.confirm", MainThread, show_confirm_dialog);
    r.add<SaveDialogArgs>("dialog.save", MainThread, choose_save_file, kChosenPath);
    r.add<OpenDialogArgs>("dialog.open", MainThread, choose_open_file, kChosenPath);

    // Links and the program itself
    r.add<LinkArgs>("shell.open", MainThread, open_link);
    r.add("process.exit", MainThread, exit_program);
    r.add("process.restart", MainThread, restart_program);

    // Self-updater: network and file work on the task pool
    r.add("updater.check", Task, check_for_update, kOfferedUpdate);
    r.add("updater.downloadAndInstall", Task, download_and_install);
    return r;
}

std::string unknown_service_text(std::string_view name) { return "unknown shell operation " + std::string(name); }

void after_reply(ShellContext& ctx, std::function<void(GtkWindow*)> action) {
    // The reference keeps the window object valid even if something else
    // destroys it first.
    auto window = GObjectPtr<GtkWindow>::retain(ctx.window);
    ctx.main_thread.post([window, action = std::move(action)] { action(window.get()); });
}

}  // namespace kx::shell
