// Follows the desktop's light or dark preference. The XDG settings portal
// publishes it as org.freedesktop.appearance "color-scheme"; WebKitGTK reports
// GTK's prefer-dark-theme setting to the page as prefers-color-scheme, so the
// page's theme rule sees the desktop through the media query.
#pragma once

#include <gio/gio.h>

#include <cstdint>
#include <optional>

#include "core/app/glib_ptr.hpp"

namespace kx::shell {

/**
 * Whether GTK should prefer its dark variant for a portal color-scheme value:
 * 1 asks for dark, 2 for light; no value, 0 ("no preference") and unknown values
 * keep the console's own default, which is dark.
 */
bool prefers_dark(std::optional<std::uint32_t> color_scheme);

/** The uint32 inside a portal value, however many variants wrap it; anything else gives none. */
std::optional<std::uint32_t> color_scheme_of(GVariant* value);

/** Applies the portal's preference now and whenever the desktop changes it. */
class DesktopColorScheme {
public:
    DesktopColorScheme();
    DesktopColorScheme(const DesktopColorScheme&) = delete;
    DesktopColorScheme& operator=(const DesktopColorScheme&) = delete;
    ~DesktopColorScheme();

private:
    static void on_proxy_ready(GObject* source, GAsyncResult* result, gpointer self);
    static void on_read(GObject* source, GAsyncResult* result, gpointer self);
    static void on_signal(GDBusProxy* proxy, gchar* sender, gchar* signal, GVariant* parameters, gpointer self);

    GObjectPtr<GCancellable> cancellable_;
    GObjectPtr<GDBusProxy> proxy_;
};

}  // namespace kx::shell
