// The answer to a task command of the page. The page's message is answered
// in place with kAnswerLater, and the answer itself follows by calling the
// page script's _answer with the call's id and the answer's text.
//
// WebKit's own reply to a message would have to keep the message's
// JavaScript context alive while the task runs; WebKit lets go of that
// context after a few idle seconds, and the reference left here would then
// be the one that tears its JavaScriptCore VM down, which crashes it. So a
// context is used only while its message is being handled.
#pragma once

#include <string>
#include <string_view>

#include "shell/reply_once.hpp"

namespace kx::shell {

// What the page is told in place when its call is answered later.
inline constexpr std::string_view kAnswerLater = "later";

// Where later answers go: hands one to the page, from any thread.
class LaterAnswers {
public:
    virtual void answer_later(std::string call, std::string envelope) = 0;

protected:
    ~LaterAnswers() = default;
};

struct LaterReplyTransport {
    struct Handle {
        LaterAnswers* to = nullptr;  // none: moved from
        std::string call;            // the page's id for the call
    };
    static bool empty(const Handle& handle) { return handle.to == nullptr; }
    static void send(Handle handle, Result<Json> result);
};

using PendingReply = ReplyOnce<LaterReplyTransport>;

inline PendingReply pending_reply(LaterAnswers& to, std::string call) {
    return PendingReply(LaterReplyTransport::Handle{&to, std::move(call)});
}

}  // namespace kx::shell
