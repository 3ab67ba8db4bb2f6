#include "shell/bridge.hpp"

#include <boost/asio/post.hpp>

#include <algorithm>
#include <thread>

#include "core/app/bridge_message.hpp"
#include "shell/app_origin.hpp"
#include "shell/glib_ptr.hpp"
#include "shell/page_script.hpp"
#include "shell/services/process_services.hpp"

namespace kx::shell {

namespace {

using nlohmann::json;

constexpr const char* kHandlerName = "korvane";

std::string to_text(const json& value) { return value.dump(-1, ' ', false, json::error_handler_t::replace); }

std::string reply_text(const Result<json>& result) {
    return to_text(result ? json{{"ok", true}, {"value", result.value()}}
                          : json{{"ok", false}, {"error", result.error_text()}});
}

// Task commands block on the network, so the pool is sized for waiting, not
// for the number of cores.
unsigned task_threads() { return std::max(8u, std::thread::hardware_concurrency() * 4); }

}  // namespace

Bridge::Bridge(CommandRegistry commands, ShellRegistry services, AppState& state, DefaultHandler& opener,
               MainThreadQueue& main_thread)
    : commands_(std::move(commands)),
      command_context_{state, *this, opener},
      services_(std::move(services)),
      shell_context_{nullptr, opener, *this, main_thread, running_program_path()},
      main_thread_(main_thread),
      tasks_(task_threads()) {}

Bridge::~Bridge() {
    tasks_.stop();
    tasks_.join();
}

void Bridge::attach(WebKitWebView* view, GtkWindow* window) {
    view_ = view;
    shell_context_.window = window;
    auto* manager = webkit_web_view_get_user_content_manager(view);
    const std::string allowed_pages = std::string(kAppOrigin) + "/*";
    const char* allow_list[] = {allowed_pages.c_str(), nullptr};
    auto* script = webkit_user_script_new(kPageScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                                          WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, allow_list, nullptr);
    webkit_user_content_manager_add_script(manager, script);
    webkit_user_script_unref(script);
    g_signal_connect(manager, "script-message-with-reply-received::korvane", G_CALLBACK(&Bridge::on_message), this);
    webkit_user_content_manager_register_script_message_handler_with_reply(manager, kHandlerName, nullptr);
}

gboolean Bridge::on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                            gpointer self_ptr) {
    auto* self = static_cast<Bridge*>(self_ptr);
    // Only the program's own pages may reach commands: a page of any other
    // origin could read the session through the relay or write files.
    const char* page = webkit_web_view_get_uri(self->view_);
    if (!page || !is_app_uri(page) || !jsc_value_is_string(value)) return FALSE;
    GCharPtr text(jsc_value_to_string(value));
    self->handle_message(text.get(), reply, jsc_value_get_context(value));
    return TRUE;
}

template <class Context>
void Bridge::dispatch(const Registry<Context>& registry, Context& context,
                      std::string (*unknown_text)(std::string_view), const std::string& name, const json& args,
                      Reply reply) {
    const Handler<Context>* handler = registry.find(name);
    if (!handler) {
        reply(fail(unknown_text(name)));
        return;
    }
    if (handler->mode == Mode::MainThread) {
        reply(run_command(*handler, context, args));
        return;
    }
    boost::asio::post(tasks_, [this, handler, &context, args, reply = std::move(reply)]() mutable {
        auto result = run_command(*handler, context, args);
        main_thread_.post([reply = std::move(reply), result = std::move(result)]() mutable { reply(result); });
    });
}

void Bridge::handle_message(const std::string& text, WebKitScriptMessageReply* reply, JSCContext* context) {
    webkit_script_message_reply_ref(reply);
    g_object_ref(context);
    Reply respond = [reply, context](Result<json> result) {
        GObjectPtr<JSCValue> value(jsc_value_new_string(context, reply_text(result).c_str()));
        webkit_script_message_reply_return_value(reply, value.get());
        webkit_script_message_reply_unref(reply);
        g_object_unref(context);
    };

    auto call = read_bridge_message(text);
    if (!call) {
        respond(call.error());
        return;
    }
    if (call->kind == "shell") {
        dispatch(services_, shell_context_, unknown_service_text, call->name, call->args, std::move(respond));
    } else {
        dispatch(commands_, command_context_, unknown_command_text, call->name, call->args, std::move(respond));
    }
}

void Bridge::emit(const std::string& event, json payload) {
    auto script = "window.__korvane&&window.__korvane._emit(" + to_text(event) + "," + to_text(payload) + ")";
    main_thread_.post([this, script = std::move(script)] {
        const char* page = webkit_web_view_get_uri(view_);
        if (!page || !is_app_uri(page)) return;
        webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    });
}

}  // namespace kx::shell
