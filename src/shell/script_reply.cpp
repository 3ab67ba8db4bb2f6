#include "shell/script_reply.hpp"

#include "core/app/bridge_message.hpp"

namespace kx::shell {

namespace {

std::string quoted(std::string_view text) {
    return Json(std::string(text)).dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace

std::string answer_script(std::string_view call, std::string_view envelope) {
    return "window.__korvane&&window.__korvane._answer(" + quoted(call) + "," + quoted(envelope) + ")";
}

void LaterReplyTransport::send(Handle handle, Result<Json> result) {
    handle.queue->post_piece(answer_script(handle.call, reply_envelope(std::move(result))));
}

PendingReply pending_reply(MainThreadQueue& queue, std::string call) {
    return PendingReply(LaterReplyTransport::Handle{&queue, std::move(call)});
}

}  // namespace kx::shell
