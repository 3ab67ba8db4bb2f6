// The answer to one script message of the page, owned by ReplyOnce: the
// WebKit reply and the JavaScript context its text is made in, each held by
// its own reference until the answer has gone out.
#pragma once

#include <webkit2/webkit2.h>

#include "core/app/glib_ptr.hpp"
#include "core/util/owned.hpp"
#include "shell/reply_once.hpp"

namespace kx::shell {

struct ScriptReplyTransport {
    using ReplyRef =
        util::Ref<WebKitScriptMessageReply, webkit_script_message_reply_ref, webkit_script_message_reply_unref>;
    struct Handle {
        ReplyRef reply;
        GObjectPtr<JSCContext> context;
    };
    static bool empty(const Handle& handle) { return !handle.reply; }
    // Sends the reply envelope. WebKit is reached from the main thread only:
    // an answer given on another thread (one dropped there) goes out from
    // the main loop.
    static void send(Handle handle, Result<Json> result);
};

using PendingReply = ReplyOnce<ScriptReplyTransport>;

// Takes a reference to each, for as long as the answer is owed.
PendingReply pending_reply(WebKitScriptMessageReply* reply, JSCContext* context);

}  // namespace kx::shell
