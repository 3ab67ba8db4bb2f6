// The page <-> native bridge. The page script posts its key followed by
// {kind, name, args, call} to the "korvane" script message handler and gets
// one answer per call: in place for a main-thread command, and for a task
// through window.__korvane._answer under the call's id (script_reply.hpp).
// Kind "shell" reaches the window's services, anything else the command
// table. A message without the key (one posted by another frame, or by page
// code around the page script) is refused unread. The native side pushes
// events by calling window.__korvane._emitBatch in the page.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app/bridge_message.hpp"
#include "core/app/command_registry.hpp"
#include "core/app/task_pool.hpp"
#include "shell/main_thread.hpp"
#include "shell/script_reply.hpp"
#include "shell/services/shell_services.hpp"

namespace kx::shell {

class Bridge final : public EventSink, private LaterAnswers {
public:
    Bridge(CommandRegistry commands, ShellRegistry services, AppState& state, DefaultHandler& opener,
           MainThreadQueue& main_thread);

    // Installs the handler and the page script on the view's content
    // manager; the services act on `window`.
    void attach(WebKitWebView* view, GtkWindow* window);

    void emit(const std::string& event, nlohmann::json payload) override;

    // Answers a data request (see data_answer.hpp) of `view`: only the page
    // script of the program's own page holds the key it must carry.
    void serve_data(WebKitURISchemeRequest* request);

private:
    static gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                               gpointer self);
    // The reply to give the message in place: a main-thread command's
    // envelope, or kAnswerLater for a task, whose answer follows as a script.
    std::string handle_message(const std::string& text);
    template <class Context>
    std::string dispatch(const Registry<Context>& registry, Context& context,
                         std::string (*unknown_text)(std::string_view), BridgeCall call);
    // Queues the answer for the main thread, in order with the events before it.
    void answer_later(std::string call, std::string envelope) override;
    void hand_answer(const std::string& call, const std::string& envelope);

    CommandRegistry commands_;
    CommandContext command_context_;
    ShellRegistry services_;
    ShellContext shell_context_;
    MainThreadQueue& main_thread_;
    const std::string key_;  // random, per run of the program
    TaskPool tasks_;
    WebKitWebView* view_ = nullptr;
};

}  // namespace kx::shell
