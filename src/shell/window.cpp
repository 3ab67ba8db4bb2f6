#include "shell/window.hpp"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "shell/app_origin.hpp"
#include "shell/embedded_files.hpp"
#include "shell/updater/updater.hpp"

namespace kx::shell {

namespace {

using nlohmann::json;

constexpr const char* kTitle = "Korvane X \u2014 Admin";
constexpr int kResizeBorder = 6;

// The page's arguments are read leniently: a member that is missing or of
// another type takes its fallback (json::value() would throw instead).
std::string text_arg(const json& args, const char* key, std::string fallback = "") {
    auto it = args.find(key);
    return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

bool flag_arg(const json& args, const char* key) {
    auto it = args.find(key);
    return it != args.end() && it->is_boolean() && it->get<bool>();
}

bool automation_requested() {
#ifdef KORVANE_AUTOMATION
    const char* value = std::getenv("KORVANE_AUTOMATION");
    return value && std::strcmp(value, "1") == 0;
#else
    return false;
#endif
}

bool is_external_address(const std::string& uri) {
    for (const char* scheme : {"http://", "https://", "mailto:", "tel:"}) {
        if (g_ascii_strncasecmp(uri.c_str(), scheme, std::strlen(scheme)) == 0) return true;
    }
    return false;
}

}  // namespace

Window::Window(Bridge& bridge, DefaultHandler& opener, MainThreadQueue& main_thread)
    : bridge_(bridge), opener_(opener), main_thread_(main_thread) {
    if (GCharPtr self(g_file_read_link("/proc/self/exe", nullptr)); self) program_path_ = self.get();
    context_.reset(webkit_web_context_new());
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
    bridge_.attach(view_, *this);
    g_signal_connect(view_, "decide-policy", G_CALLBACK(&Window::on_decide_policy), this);
    g_signal_connect(view_, "script-dialog", G_CALLBACK(&Window::on_script_dialog), this);
    g_signal_connect(view_, "button-press-event", G_CALLBACK(&Window::on_button_press), this);

    window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window_), kTitle);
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
}

void Window::run() {
    webkit_web_view_load_uri(view_, std::string(kStartPage).c_str());
    gtk_widget_show_all(window_);
    gtk_widget_grab_focus(GTK_WIDGET(view_));
    gtk_main();
}

void Window::serve_embedded(WebKitURISchemeRequest* request, gpointer) {
    const std::string uri = webkit_uri_scheme_request_get_uri(request);
    auto content = is_app_uri(uri) ? load_embedded(webkit_uri_scheme_request_get_path(request)) : std::nullopt;
    const bool found = content.has_value();
    if (!found) content = EmbeddedContent{"Not Found", "text/plain"};

    const auto size = static_cast<gint64>(content->bytes.size());
    GBytesPtr bytes(g_bytes_new(content->bytes.data(), content->bytes.size()));
    GObjectPtr<GInputStream> stream(g_memory_input_stream_new_from_bytes(bytes.get()));
    GObjectPtr<WebKitURISchemeResponse> response(webkit_uri_scheme_response_new(stream.get(), size));
    webkit_uri_scheme_response_set_status(response.get(), found ? 200 : 404, found ? "OK" : "Not Found");
    webkit_uri_scheme_response_set_content_type(response.get(), content->content_type.c_str());
    auto* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_replace(headers, "Content-Type", content->content_type.c_str());
    webkit_uri_scheme_response_set_http_headers(response.get(), headers);  // takes ownership
    webkit_uri_scheme_request_finish_with_response(request, response.get());
}

gboolean Window::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                                  gpointer self_ptr) {
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) return FALSE;
    auto* self = static_cast<Window*>(self_ptr);
    auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    const bool own_page = is_app_uri(uri) || uri == "about:blank" || uri == "about:srcdoc";
    if (own_page && type == WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;

    // The view never leaves the program's origin. A link the user followed
    // opens in the default browser instead; anything a script or a frame
    // asked for is simply refused.
    webkit_policy_decision_ignore(decision);
    if (webkit_navigation_action_is_user_gesture(action) && is_external_address(uri)) {
        (void)self->opener_.open_uri(uri);
    }
    return TRUE;
}

gboolean Window::on_script_dialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer self_ptr) {
    auto* self = static_cast<Window*>(self_ptr);
    const std::string text = webkit_script_dialog_get_message(dialog);
    switch (webkit_script_dialog_get_dialog_type(dialog)) {
        case WEBKIT_SCRIPT_DIALOG_ALERT:
            self->message(kTitle, text, GTK_MESSAGE_INFO);
            return TRUE;
        case WEBKIT_SCRIPT_DIALOG_CONFIRM:
            webkit_script_dialog_confirm_set_confirmed(dialog, self->confirm(kTitle, text));
            return TRUE;
        default:
            return FALSE;
    }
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
    GdkWindowEdge edge = top ? (left ? GDK_WINDOW_EDGE_NORTH_WEST : right ? GDK_WINDOW_EDGE_NORTH_EAST : GDK_WINDOW_EDGE_NORTH)
                         : bottom ? (left ? GDK_WINDOW_EDGE_SOUTH_WEST : right ? GDK_WINDOW_EDGE_SOUTH_EAST : GDK_WINDOW_EDGE_SOUTH)
                                  : (left ? GDK_WINDOW_EDGE_WEST : GDK_WINDOW_EDGE_EAST);
    gtk_window_begin_resize_drag(GTK_WINDOW(self->window_), edge, static_cast<int>(event->button),
                                 static_cast<int>(event->x_root), static_cast<int>(event->y_root), event->time);
    return TRUE;
}

void Window::on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
    auto* info = webkit_application_info_new();
    webkit_application_info_set_name(info, "korvane-admin");
    webkit_application_info_set_version(info, 0, 2, 0);
    webkit_automation_session_set_application_info(session, info);
    webkit_application_info_unref(info);
    g_signal_connect(session, "create-web-view", G_CALLBACK(&Window::on_automation_create_view), self);
}

WebKitWebView* Window::on_automation_create_view(WebKitAutomationSession*, gpointer self) {
    return static_cast<Window*>(self)->view_;
}

void Window::start_dragging() {
    auto* seat = gdk_display_get_default_seat(gtk_widget_get_display(window_));
    int x = 0, y = 0;
    gdk_device_get_position(gdk_seat_get_pointer(seat), nullptr, &x, &y);
    gtk_window_begin_move_drag(GTK_WINDOW(window_), 1, x, y, GDK_CURRENT_TIME);
}

void Window::message(const std::string& title, const std::string& text, GtkMessageType type) {
    auto* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                          text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    gtk_dialog_run(GTK_DIALOG(dialog));
    gtk_widget_destroy(dialog);
}

bool Window::confirm(const std::string& title, const std::string& text) {
    auto* dialog = gtk_message_dialog_new(GTK_WINDOW(window_), GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION,
                                          GTK_BUTTONS_OK_CANCEL, "%s", text.c_str());
    gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    gtk_widget_destroy(dialog);
    return confirmed;
}

Result<json> Window::choose_file(const json& args, GtkFileChooserAction action) {
    const bool saving = action == GTK_FILE_CHOOSER_ACTION_SAVE;
    GObjectPtr<GtkFileChooserNative> chooser(gtk_file_chooser_native_new(
        text_arg(args, "title", saving ? "Save" : "Open").c_str(), GTK_WINDOW(window_), action, nullptr, nullptr));
    auto* files = GTK_FILE_CHOOSER(chooser.get());
    if (saving) gtk_file_chooser_set_do_overwrite_confirmation(files, TRUE);
    if (const auto default_path = text_arg(args, "defaultPath"); !default_path.empty()) {
        GCharPtr folder(g_path_get_dirname(default_path.c_str()));
        GCharPtr name(g_path_get_basename(default_path.c_str()));
        if (std::strcmp(folder.get(), ".") != 0) gtk_file_chooser_set_current_folder(files, folder.get());
        if (saving) gtk_file_chooser_set_current_name(files, name.get());
    }
    if (auto filters = args.find("filters"); filters != args.end() && filters->is_array()) {
        for (const auto& entry : *filters) {
            if (!entry.is_object()) continue;
            auto* filter = gtk_file_filter_new();
            gtk_file_filter_set_name(filter, text_arg(entry, "name", "Files").c_str());
            if (auto extensions = entry.find("extensions"); extensions != entry.end() && extensions->is_array()) {
                for (const auto& extension : *extensions) {
                    if (extension.is_string())
                        gtk_file_filter_add_pattern(filter, ("*." + extension.get<std::string>()).c_str());
                }
            }
            gtk_file_chooser_add_filter(files, filter);
        }
    }
    if (gtk_native_dialog_run(GTK_NATIVE_DIALOG(chooser.get())) != GTK_RESPONSE_ACCEPT) return json(nullptr);
    GCharPtr path(gtk_file_chooser_get_filename(files));
    return path ? json(path.get()) : json(nullptr);
}

void Window::restart() {
    if (!program_path_.empty()) {
        char* argv[] = {program_path_.data(), nullptr};
        g_spawn_async(nullptr, argv, nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr, nullptr);
    }
    gtk_widget_destroy(window_);
}

void Window::run_in_background(std::function<Result<json>()> job, ShellReply reply) {
    std::thread([this, job = std::move(job), reply = std::move(reply)]() mutable {
        auto result = job();
        main_thread_.post([reply = std::move(reply), result = std::move(result)]() mutable { reply(result); });
    }).detach();
}

void Window::check_for_update(ShellReply reply) {
    run_in_background([]() -> Result<json> {
        auto update = updater::check_for_update(updater::program_updater_config());
        if (!update) return update.error();
        return *update ? updater::update_json(**update) : json(nullptr);
    }, std::move(reply));
}

// Progress reaches the page as "updater-progress" events. Chunks are summed
// into reports of at least 256 KiB so a large package does not flood the
// page; the lengths still add up to the package size.
void Window::install_update(ShellReply reply) {
    run_in_background([this]() -> Result<json> {
        const auto config = updater::program_updater_config();
        auto update = updater::check_for_update(config);
        if (!update) return update.error();
        if (!*update) return fail("No update is available");
        constexpr std::uint64_t kReportEvery = 256 * 1024;
        std::uint64_t pending = 0;
        auto report = [&](const updater::UpdateProgress& progress) {
            using Event = updater::UpdateProgress::Event;
            if (progress.event == Event::Progress) {
                pending += progress.chunk_length;
                if (pending < kReportEvery) return;
                updater::UpdateProgress summed = progress;
                summed.chunk_length = std::exchange(pending, 0);
                return bridge_.emit("updater-progress", updater::progress_json(summed));
            }
            if (progress.event == Event::Finished && pending > 0) {
                updater::UpdateProgress rest{Event::Progress, std::nullopt, std::exchange(pending, 0)};
                bridge_.emit("updater-progress", updater::progress_json(rest));
            }
            bridge_.emit("updater-progress", updater::progress_json(progress));
        };
        auto installed = updater::download_and_install(config, **update, report);
        if (!installed) return installed.error();
        main_thread_.post([this, path = installed->string()] { program_path_ = path; });
        return json(nullptr);
    }, std::move(reply));
}

void Window::handle(const std::string& name, const json& args, ShellReply reply) {
    auto* window = GTK_WINDOW(window_);
    if (name == "window.minimize") {
        gtk_window_iconify(window);
    } else if (name == "window.toggleMaximize") {
        gtk_window_is_maximized(window) ? gtk_window_unmaximize(window) : gtk_window_maximize(window);
    } else if (name == "window.isMaximized") {
        return reply(json(static_cast<bool>(gtk_window_is_maximized(window))));
    } else if (name == "window.startDragging") {
        start_dragging();
    } else if (name == "window.close") {
        reply(json(nullptr));
        gtk_window_close(window);
        return;
    } else if (name == "dialog.message") {
        const auto kind = text_arg(args, "kind", "info");
        message(text_arg(args, "title", kTitle), text_arg(args, "message"),
                kind == "error" ? GTK_MESSAGE_ERROR : kind == "warning" ? GTK_MESSAGE_WARNING : GTK_MESSAGE_INFO);
    } else if (name == "dialog.confirm") {
        return reply(json(confirm(text_arg(args, "title", kTitle), text_arg(args, "message"))));
    } else if (name == "dialog.save") {
        return reply(choose_file(args, GTK_FILE_CHOOSER_ACTION_SAVE));
    } else if (name == "dialog.open") {
        const bool folder = flag_arg(args, "directory");
        return reply(choose_file(args, folder ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER : GTK_FILE_CHOOSER_ACTION_OPEN));
    } else if (name == "shell.open") {
        const auto url = text_arg(args, "url");
        if (!is_external_address(url)) return reply(fail("address not allowed: " + url));
        auto opened = opener_.open_uri(url);
        return reply(opened ? Result<json>(json(nullptr)) : Result<json>(opened.error()));
    } else if (name == "updater.check") {
        return check_for_update(std::move(reply));
    } else if (name == "updater.downloadAndInstall") {
        return install_update(std::move(reply));
    } else if (name == "process.exit") {
        reply(json(nullptr));
        gtk_widget_destroy(window_);
        return;
    } else if (name == "process.restart") {
        reply(json(nullptr));
        restart();
        return;
    } else {
        return reply(fail("unknown shell operation " + name));
    }
    reply(json(nullptr));
}

}  // namespace kx::shell
