// The one frameless window with its web view: serves the embedded UI under
// the program's own scheme, keeps the view on that origin, and lets the user
// resize the window from its edges. What the page asks of the window goes
// through the bridge to the services in services/.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app/default_handler.hpp"
#include "core/app/glib_ptr.hpp"
#include "shell/bridge.hpp"
#include "shell/desktop_color_scheme.hpp"

namespace kx::shell {

class Window final {
public:
    Window(Bridge& bridge, DefaultHandler& opener);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the window on the start page; returns when it has been closed.
    void run();

private:
    static void serve_embedded(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

    Bridge& bridge_;
    DefaultHandler& opener_;
    DesktopColorScheme color_scheme_;
    GObjectPtr<WebKitWebContext> context_;
    GtkWidget* window_ = nullptr;    // owned by GTK once shown
    WebKitWebView* view_ = nullptr;  // owned by the window
};

}  // namespace kx::shell
