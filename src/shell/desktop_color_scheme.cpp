/*
 * Keeps GTK's dark preference in step with the desktop portal through a chain of asynchronous
 * D-Bus steps. The constructor applies the default and requests a proxy; when that arrives, change
 * signals are connected and the current value is read. The read's reply and later signals both
 * unwrap their value and apply it, so whichever arrives last wins.
 */
#include "shell/desktop_color_scheme.hpp"

#include <gtk/gtk.h>

#include <cstring>

namespace kx::shell {

namespace {

constexpr const char* kNamespace = "org.freedesktop.appearance";
constexpr const char* kKey = "color-scheme";

void apply(std::optional<std::uint32_t> color_scheme) {
    g_object_set(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", prefers_dark(color_scheme), nullptr);
}

}  // namespace

bool prefers_dark(std::optional<std::uint32_t> color_scheme) { return !(color_scheme && *color_scheme == 2); }

std::optional<std::uint32_t> color_scheme_of(GVariant* value) {
    if (!value) return std::nullopt;
    // Holds its own reference, so each pass can drop the outer variant and keep the inner one. A
    // number wrapped twice takes two passes, a bare one none.
    GVariantPtr inner(g_variant_ref(value));
    while (g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_VARIANT)) inner.reset(g_variant_get_variant(inner.get()));
    if (!g_variant_is_of_type(inner.get(), G_VARIANT_TYPE_UINT32)) return std::nullopt;
    return g_variant_get_uint32(inner.get());
}

DesktopColorScheme::DesktopColorScheme() : cancellable_(g_cancellable_new()) {
    apply(std::nullopt);
    // Without a session bus or a portal the console keeps its default.
    g_dbus_proxy_new_for_bus(G_BUS_TYPE_SESSION, G_DBUS_PROXY_FLAGS_DO_NOT_LOAD_PROPERTIES, nullptr,
                             "org.freedesktop.portal.Desktop", "/org/freedesktop/portal/desktop",
                             "org.freedesktop.portal.Settings", cancellable_.get(), &DesktopColorScheme::on_proxy_ready,
                             this);
}

DesktopColorScheme::~DesktopColorScheme() {
    // A proxy request still pending then finishes with an error, so its callback returns before it
    // touches this object.
    g_cancellable_cancel(cancellable_.get());
    if (proxy_) g_signal_handlers_disconnect_by_data(proxy_.get(), this);
}

void DesktopColorScheme::on_proxy_ready(GObject*, GAsyncResult* result, gpointer self) {
    GDBusProxy* proxy = g_dbus_proxy_new_for_bus_finish(result, nullptr);
    if (!proxy) return;  // cancelled (`self` may be gone) or no bus
    auto& scheme = *static_cast<DesktopColorScheme*>(self);
    scheme.proxy_.reset(proxy);
    // Connected before the read is sent, so a change made while the read is under way is not
    // missed.
    g_signal_connect(proxy, "g-signal", G_CALLBACK(&DesktopColorScheme::on_signal), self);
    g_dbus_proxy_call(proxy, "Read", g_variant_new("(ss)", kNamespace, kKey), G_DBUS_CALL_FLAGS_NONE, -1,
                      scheme.cancellable_.get(), &DesktopColorScheme::on_read, self);
}

void DesktopColorScheme::on_read(GObject* source, GAsyncResult* result, gpointer) {
    GVariantPtr reply(g_dbus_proxy_call_finish(G_DBUS_PROXY(source), result, nullptr));
    // A failed call or an unexpected reply leaves the present setting alone.
    if (!reply || !g_variant_is_of_type(reply.get(), G_VARIANT_TYPE("(v)"))) return;
    GVariantPtr value(g_variant_get_child_value(reply.get(), 0));
    apply(color_scheme_of(value.get()));
}

void DesktopColorScheme::on_signal(GDBusProxy*, gchar*, gchar* signal, GVariant* parameters, gpointer) {
    if (std::strcmp(signal, "SettingChanged") != 0 || !g_variant_is_of_type(parameters, G_VARIANT_TYPE("(ssv)")))
        return;
    const gchar* name_space = nullptr;
    const gchar* key = nullptr;
    // The two strings are borrowed from the parameters and must not be freed.
    g_variant_get(parameters, "(&s&s@v)", &name_space, &key, nullptr);
    if (std::strcmp(name_space, kNamespace) != 0 || std::strcmp(key, kKey) != 0) return;
    GVariantPtr value(g_variant_get_child_value(parameters, 2));
    apply(color_scheme_of(value.get()));
}

}  // namespace kx::shell
