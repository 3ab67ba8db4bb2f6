// The one frameless window with its web view: serves the embedded UI under
// the program's own scheme, keeps the view on that origin, routes the page's
// alert/confirm to native dialogs and offers the window operations, dialogs
// and process control that the page calls through the bridge.
#pragma once

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include "core/app/default_handler.hpp"
#include "shell/bridge.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/main_thread.hpp"
#include "shell/shell_ops.hpp"

namespace kx::shell {

class Window final : public ShellOps {
public:
    Window(Bridge& bridge, DefaultHandler& opener, MainThreadQueue& main_thread);
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Shows the window on the start page; returns when it has been closed.
    void run();

    void handle(const std::string& name, const nlohmann::json& args, ShellReply reply) override;

private:
    static void serve_embedded(WebKitURISchemeRequest* request, gpointer self);
    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision*, WebKitPolicyDecisionType, gpointer self);
    static gboolean on_script_dialog(WebKitWebView*, WebKitScriptDialog*, gpointer self);
    static gboolean on_button_press(GtkWidget*, GdkEventButton*, gpointer self);
    static WebKitWebView* on_automation_create_view(WebKitAutomationSession*, gpointer self);
    static void on_automation_started(WebKitWebContext*, WebKitAutomationSession*, gpointer self);

    void start_dragging();
    bool confirm(const std::string& title, const std::string& message);
    void message(const std::string& title, const std::string& message, GtkMessageType type);
    Result<nlohmann::json> choose_file(const nlohmann::json& args, GtkFileChooserAction action);
    void restart();
    // Runs blocking work on a thread of its own and replies on the UI thread.
    void run_in_background(std::function<Result<nlohmann::json>()> job, ShellReply reply);
    void check_for_update(ShellReply reply);
    void install_update(ShellReply reply);

    Bridge& bridge_;
    DefaultHandler& opener_;
    MainThreadQueue& main_thread_;
    std::string program_path_;  // what a restart starts; an update replaces it
    GObjectPtr<WebKitWebContext> context_;
    GtkWidget* window_ = nullptr;  // owned by GTK once shown
    WebKitWebView* view_ = nullptr;  // owned by the window
};

}  // namespace kx::shell
