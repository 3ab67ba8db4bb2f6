#include "shell/script_reply.hpp"

#include <string>

#include "core/app/bridge_message.hpp"

namespace kx::shell {

namespace {

struct Deferred {
    ScriptReplyTransport::Handle handle;
    std::string text;
};

void return_text(const ScriptReplyTransport::Handle& handle, const std::string& text) {
    GObjectPtr<JSCValue> value(jsc_value_new_string(handle.context.get(), text.c_str()));
    webkit_script_message_reply_return_value(handle.reply.get(), value.get());
}

gboolean return_deferred(gpointer data) {
    const auto* deferred = static_cast<const Deferred*>(data);
    return_text(deferred->handle, deferred->text);
    return G_SOURCE_REMOVE;
}

}  // namespace

void ScriptReplyTransport::send(Handle handle, Result<Json> result) {
    std::string text = reply_envelope(std::move(result));
    if (g_main_context_is_owner(g_main_context_default())) {
        return_text(handle, text);
        return;
    }
    g_idle_add_full(G_PRIORITY_DEFAULT, &return_deferred, new Deferred{std::move(handle), std::move(text)},
                    [](gpointer data) { delete static_cast<Deferred*>(data); });
}

PendingReply pending_reply(WebKitScriptMessageReply* reply, JSCContext* context) {
    return PendingReply(ScriptReplyTransport::Handle{ScriptReplyTransport::ReplyRef::retain(reply),
                                                     GObjectPtr<JSCContext>::retain(context)});
}

}  // namespace kx::shell
