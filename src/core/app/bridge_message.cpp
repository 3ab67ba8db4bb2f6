/*
 * Covers both directions of a page call: incoming text is parsed within the bridge's limits and
 * checked before a BridgeCall is built from it, and a handler's Result becomes the JSON reply.
 */
#include "core/app/bridge_message.hpp"

#include <algorithm>

#include "core/app/bounded_json.hpp"

namespace kx {

namespace {

// An empty id passes, since all_of holds for an empty range.
bool is_call_id(std::string_view id) {
    return id.size() <= kMaxCallIdBytes && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
           });
}

}  // namespace

Result<BridgeCall> read_bridge_message(std::string_view text) {
    // Passes the bridge's 64 MiB limit, as the default of 32 MiB would refuse larger messages.
    auto parsed = parse_bounded_json(text, kMaxBridgeMessageBytes);
    if (!parsed) return fail(ErrorCode::Args, "malformed bridge message: " + parsed.error_text());
    Json& message = *parsed;
    // find() gives end() for anything but an object. Every member is checked
    // before use: Json::value() would throw on a member of another type.
    const auto name = message.find("name");
    const auto kind = message.find("kind");
    const auto args = message.find("args");
    const auto call = message.find("call");
    const auto absent_or_text = [&message](auto member) { return member == message.end() || member->is_string(); };
    // The order matters: get_ref throws on a member that is not text, so the type of "call" is
    // tested first.
    if (name == message.end() || !name->is_string() || !absent_or_text(kind) || !absent_or_text(call) ||
        (call != message.end() && !is_call_id(call->get_ref<const std::string&>())))
        return fail(ErrorCode::Args, "malformed bridge message");
    const auto text_or_empty = [&message](auto member) {
        return member != message.end() ? member->template get<std::string>() : std::string();
    };
    // An "args" of any JSON type is passed on, even null; {"name": "logout"} gives {} and empty
    // texts.
    return BridgeCall{text_or_empty(kind), name->get<std::string>(),
                      args != message.end() ? std::move(*args) : Json::object(), text_or_empty(call)};
}

}  // namespace kx

namespace kx {

std::string reply_envelope(Result<Json>&& result) {
    Json envelope{{"ok", result.ok()}};
    if (result) {
        envelope["value"] = std::move(result).value();
    } else {
        const Error& error = result.error();
        envelope["error"] = error.text;
        envelope["code"] = std::string(to_string(error.code));
        if (error.code == ErrorCode::Http) {
            envelope["status"] = error.status;
            envelope["body"] = error.body;
        }
    }
    // By default dump() throws on invalid UTF-8, which would leave the call without this reply.
    return envelope.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace kx
