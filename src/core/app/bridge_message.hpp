// The page's call message {kind, name, args, call}, read and checked before
// any of it reaches a handler.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx {

struct BridgeCall {
    std::string kind;  // "shell" for the window's services; empty or anything else: the command table
    std::string name;
    Json args;         // {} when the message has none
    std::string call;  // the page's id for the call, by which a later answer finds it; may be empty
};

// The longest call id a message may carry.
inline constexpr std::size_t kMaxCallIdBytes = 64;

// The largest message the page may send: a PDF travels as Base64 this way.
inline constexpr std::size_t kMaxBridgeMessageBytes = std::size_t{64} << 20;

// Fails with "malformed bridge message" (followed by the reader's reason when
// the text is too large, too deeply nested or not JSON) unless `text` is a
// JSON object with a text "name" and, if present, a text "kind" and a
// "call" of at most kMaxCallIdBytes letters, digits and "-".
Result<BridgeCall> read_bridge_message(std::string_view text);

// The reply to one call, as JSON text: {"ok": true, "value": …} or
// {"ok": false, "error": text, "code": "Http", "status": 401, "body": …};
// "status" and "body" (the server's answer) only for an Http error. Text
// that is not UTF-8 is replaced, never refused.
std::string reply_envelope(Result<Json>&& result);

}  // namespace kx
