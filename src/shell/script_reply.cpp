/*
 * Wraps a result in its envelope and passes it on under the call's id.
 */
#include "shell/script_reply.hpp"

#include "core/app/bridge_message.hpp"

namespace kx::shell {

void LaterReplyTransport::send(Handle handle, Result<Json> result) {
    handle.to->answer_later(std::move(handle.call), reply_envelope(std::move(result)));
}

}  // namespace kx::shell
