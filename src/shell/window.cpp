#include "shell/window.hpp"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>

#include "program_version.hpp"
#include "shell/app_origin.hpp"
#include "shell/data_answer.hpp"
#include "shell/embedded_files.hpp"
#include "shell/rendering_policy.hpp"
#include "shell/scheme_response.hpp"
#include "shell/services/dialog_services.hpp"
#include "shell/services/link_services.hpp"
#include "shell/start_script.hpp"

namespace kx::shell {

namespace {

// Measured inward from each edge of the view: at a width of 1280, x below 6 is the left zone and x
// from 1274 on is the right one.
constexpr int kResizeBorder = 6;

bool automation_requested() {
#ifdef KORVANE_AUTOMATION
    const char* value = std::getenv("KORVANE_AUTOMATION");
    return value && std::strcmp(value, "1") == 0;
#else
    return false;
#endif
}

#ifdef KORVANE_AUTOMATION
// Tests that depend on the date and the hour set the page's clock to an
// instant of their choosing: KORVANE_TEST_CLOCK_OFFSET_MS milliseconds are
// added to every reading of the current time, before the page's own scripts
// run. Dates the page builds from given values are left as they are.
void add_test_clock(WebKitWebView* view) {
    const char* value = std::getenv("KORVANE_TEST_CLOCK_OFFSET_MS");
    if (!value) return;
    const char* end = value + std::strlen(value);
    long long offset = 0;
    const auto [parsed, error] = std::from_chars(value, end, offset);
    if (error != std::errc() || parsed != end) {
        std::fprintf(stderr, "Korvane X Admin: KORVANE_TEST_CLOCK_OFFSET_MS is not a whole number of milliseconds\n");
        return;
    }
    const std::string source =
        "(() => { const offset = " + std::to_string(offset) +
        "; const RealDate = Date;"
        " class ShiftedDate extends RealDate {"
        " constructor(...args) { if (args.length === 0) super(RealDate.now() + offset); else super(...args); }"
        " static now() { return RealDate.now() + offset; } }"
        " globalThis.Date = ShiftedDate; })();";
    add_start_script(webkit_web_view_get_user_content_manager(view), source);
}
#endif

}  // namespace

Window::Window(Bridge& bridge, DefaultHandler& opener) : bridge_(bridge), opener_(opener) {
    context_.reset(webkit_web_context_new());
    // The page is one document served from memory and its images come through the bridge, so
    // a browser's memory cache only keeps decoded images after they leave the page: on the
    // screenshots page the web process otherwise holds about 150 MiB more after 100 images.
    webkit_web_context_set_cache_model(context_.get(), WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    webkit_web_context_register_uri_scheme(context_.get(), std::string(kAppScheme).c_str(), &Window::serve_embedded,
                                           this, nullptr);
    auto* security = webkit_web_context_get_security_manager(context_.get());
    webkit_security_manager_register_uri_scheme_as_secure(security, std::string(kAppScheme).c_str());

    const bool automation = automation_requested();
    if (automation) {
        webkit_web_context_set_automation_allowed(context_.get(), TRUE);
        g_signal_connect(context_.get(), "automation-started", G_CALLBACK(&Window::on_automation_started), this);
    }

    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context_.get(),
                                         "is-controlled-by-automation", automation, nullptr));
    auto* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, automation);
#ifdef KORVANE_AUTOMATION
    if (automation) add_test_clock(view_);
#endif
    apply_rendering_policy(settings);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&Window::on_decide_policy), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(&Window::on_button_press), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), kProgramTitle);
    gtk_window_set_default_size(GTK_WINDOW(window_), 1280, 720);
    GdkGeometry minimum{};
    minimum.min_width = 900;
    minimum.min_height = 600;
    gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &minimum, GDK_HINT_MIN_SIZE);
    gtk_window_set_position(GTK_WINDOW(window_), GTK_WIN_POS_CENTER);
    gtk_window_set_resizable(GTK_WINDOW(window_), TRUE);
    gtk_window_set_decorated(GTK_WINDOW(window_), FALSE);
    gtk_window_set_icon_name(GTK_WINDOW(window_), "com.korvane.admin");
    gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
    g_signal_connect(window_, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    // window.close() in the page (or an automation session ending) closes the program.
    g_signal_connect_swapped(view_, "close", G_CALLBACK(gtk_widget_destroy), window_);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(&answer_script_dialog), window_);
    bridge.attach(view_, GTK_WINDOW(window_));
}

// Blocks in gtk_main() until the "destroy" handler quits the loop. By then GTK has let go of the
// window and its view, so neither pointer may be used afterwards and run() works once per object.
void Window::run() {
    webkit_web_view_load_uri(view_, std::string(kStartPage).c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    gtk_main();
}

void Window::serve_embedded(WebKitURISchemeRequest* request, gpointer self) {
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    if (is_app_uri(uri) && is_data_path(webkit_uri_scheme_request_get_path(request))) {
        static_cast<Window*>(self)->bridge_.serve_data(request);
        return;
    }
    auto content = is_app_uri(uri) ? load_embedded(webkit_uri_scheme_request_get_path(request)) : std::nullopt;
    const bool found = content.has_value();
    if (!found) content = EmbeddedContent{"Not Found", "text/plain"};

    finish_scheme_request(request, found ? 200 : 404, content->content_type, std::move(content->bytes));
}

// FALSE leaves the decision to WebKit's default, which lets the load go on; TRUE says it was
// settled here.
gboolean Window::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self_ptr) {
    // A response decision is not a navigation decision, so the cast below would be invalid for it.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* self = static_cast<Window*>(self_ptr);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    // The UI's pages, and the empty frames its canvas capture draws in.
    const bool own_page = is_app_uri(uri) || uri == "about:blank";
    // An own page passes only as a navigation within the view. The same address asked for in a new
    // window falls through and is refused.
    if (own_page && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;

    // The view never leaves the program's origin. A link the user followed
    // opens in the default browser instead; anything a script or a frame
    // asked for (a frame's inline document included) is simply refused.
    webkit_policy_decision_ignore(decision);
    // Both conditions count: a script's redirect to an outside site has no user gesture and opens
    // nothing. A failed open is dropped, as no caller waits for the result.
    if (webkit_navigation_action_is_user_gesture(action) && is_external_address(uri)) {
        (void)self->opener_.open_uri(uri);
    }
    return TRUE;
}

// A frameless window has no borders to grab, so a press close to the edge of
// the view starts a resize.
gboolean Window::on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer self_ptr) {
    auto* self = static_cast<Window*>(self_ptr);
    if (event->type != GDK_BUTTON_PRESS || event->button != 1) return FALSE;
    if (gtk_window_is_maximized(GTK_WINDOW(self->window_))) return FALSE;
    const int width = gtk_widget_get_allocated_width(widget);
    const int height = gtk_widget_get_allocated_height(widget);
    const bool left = event->x < kResizeBorder, right = event->x >= width - kResizeBorder;
    const bool top = event->y < kResizeBorder, bottom = event->y >= height - kResizeBorder;
    if (!(left || right || top || bottom)) return FALSE;
    GdkWindowEdge edge = top      ? (left    ? GDK_WINDOW_EDGE_NORTH_WEST
                                     : right ? GDK_WINDOW_EDGE_NORTH_EAST
                                             : GDK_WINDOW_EDGE_NORTH)
                         : bottom ? (left    ? GDK_WINDOW_EDGE_SOUTH_WEST
                                     : right ? GDK_WINDOW_EDGE_SOUTH_EAST
                                             : GDK_WINDOW_EDGE_SOUTH)
                                  : (left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST);
    gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), edge, static_cast<int>(event->button),
                                 static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
    return TRUE;
}

// Runs when an automation client connects. The session keeps its own reference to the application
// info, so the local one is released at once.
void Window::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "korvane-admin");
    webkit_application_info_set_version(info, build::program_version_major, build::program_version_minor,
                                        build::program_version_patch);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&Window::on_automation_create_view), self);
}

// Answers a request for a new view with the existing one, so the client drives the real window
// with its bridge.
WebKitWebView* Window::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<Window*>(self)->view_;
}

}  // namespace kx::shell
