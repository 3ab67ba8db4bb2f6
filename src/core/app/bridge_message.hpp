// The page's call message {kind, name, args}, read and checked before any of
// it reaches a handler.
#pragma once

#include <string>
#include <string_view>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx {

struct BridgeCall {
    std::string kind;  // "shell" for the window's services; empty or anything else: the command table
    std::string name;
    Json args;         // {} when the message has none
};

// Deeper nesting than this is no call the page makes.
inline constexpr int kMaxBridgeNesting = 64;

// Fails with "malformed bridge message" unless `text` is a JSON object, nested
// at most kMaxBridgeNesting levels, with a text "name" and, if present, a
// text "kind".
Result<BridgeCall> read_bridge_message(std::string_view text);

}  // namespace kx
