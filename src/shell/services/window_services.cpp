/*
 * Plain GTK calls on the context's window, which must exist before a service here runs; closing
 * alone goes through after_reply.
 */
#include "shell/services/window_services.hpp"

namespace kx::shell {

Result<void> minimize_window(ShellContext& ctx) {
    gtk_window_iconify(ctx.window);
    return {};
}

Result<void> toggle_maximize(ShellContext& ctx) {
    gtk_window_is_maximized(ctx.window) ? gtk_window_unmaximize(ctx.window) : gtk_window_maximize(ctx.window);
    return {};
}

Result<bool> is_maximized(ShellContext& ctx) { return static_cast<bool>(gtk_window_is_maximized(ctx.window)); }

Result<void> start_dragging(ShellContext& ctx) {
    auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(GTK_WIDGET(ctx.window)));
    int x = 0, y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    // No GDK event reaches this call, so button 1 is assumed held and the pointer's current root
    // coordinates serve as the start of the drag.
    gtk_window_begin_move_drag(ctx.window, 1, x, y, GDK_CURRENT_TIME);
    return {};
}

Result<void> close_window(ShellContext& ctx) {
    after_reply(ctx, gtk_window_close);
    return {};
}

}  // namespace kx::shell
