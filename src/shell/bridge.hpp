// The page <-> native bridge. The page posts {kind, name, args} to the
// "korvane" script message handler and gets one reply per call; the native
// side pushes events by calling window.__korvane._emit in the page.
#pragma once

#include <webkit2/webkit2.h>

#include <boost/asio/thread_pool.hpp>

#include "core/app/command_registry.hpp"
#include "shell/main_thread.hpp"
#include "shell/shell_ops.hpp"

namespace kx::shell {

class Bridge final : public EventSink {
public:
    Bridge(CommandRegistry commands, AppState& state, DefaultHandler& opener, MainThreadQueue& main_thread);
    ~Bridge() override;

    // Installs the handler and the page script on the view's content manager.
    void attach(WebKitWebView* view, ShellOps& shell_ops);

    void emit(const std::string& event, nlohmann::json payload) override;

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    void handle_message(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context);
    void run_command(const std::string& name, const nlohmann::json& args, ShellReply reply);

    CommandRegistry commands_;
    CommandContext context_;
    MainThreadQueue& main_thread_;
    boost::asio::thread_pool tasks_;
    WebKitWebView* view_ = nullptr;
    ShellOps* shell_ops_ = nullptr;
};

}  // namespace kx::shell
