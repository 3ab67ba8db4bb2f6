// The answer to a task command of the page. The page's message is answered
// in place with kAnswerLater, and the answer itself follows as a script that
// hands it to the page script under the call's id.
//
// WebKit's own reply to a message would have to keep the message's
// JavaScript context alive while the task runs; WebKit lets go of that
// context after a few idle seconds, and the reference left here would then
// be the one that tears its JavaScriptCore VM down, which crashes it. So a
// context is used only while its message is being handled.
#pragma once

#include <string>
#include <string_view>

#include "shell/main_thread.hpp"
#include "shell/reply_once.hpp"

namespace kx::shell {

// What the page is told in place when its call is answered later.
inline constexpr std::string_view kAnswerLater = "later";

struct LaterReplyTransport {
    struct Handle {
        MainThreadQueue* queue = nullptr;  // none: moved from
        std::string call;                  // the page's id for the call
    };
    static bool empty(const Handle& handle) { return handle.queue == nullptr; }
    // Queues the answer for the page from any thread; the queue runs it on
    // the main thread, in order with the events posted before it.
    static void send(Handle handle, Result<Json> result);
};

using PendingReply = ReplyOnce<LaterReplyTransport>;

PendingReply pending_reply(MainThreadQueue& queue, std::string call);

// The script that hands `envelope` (a reply_envelope) to the page's call `call`.
std::string answer_script(std::string_view call, std::string_view envelope);

}  // namespace kx::shell
