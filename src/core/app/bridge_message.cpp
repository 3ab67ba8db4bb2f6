#include "core/app/bridge_message.hpp"

#include "core/app/bounded_json.hpp"

namespace kx {

Result<BridgeCall> read_bridge_message(std::string_view text) {
    auto parsed = parse_bounded_json(text, kMaxBridgeMessageBytes);
    if (!parsed) return fail("malformed bridge message: " + parsed.error_text());
    Json& message = *parsed;
    // find() gives end() for anything but an object. Every member is checked
    // before use: Json::value() would throw on a member of another type.
    const auto name = message.find("name");
    const auto kind = message.find("kind");
    const auto args = message.find("args");
    if (name == message.end() || !name->is_string() || (kind != message.end() && !kind->is_string()))
        return fail("malformed bridge message");
    return BridgeCall{kind != message.end() ? kind->get<std::string>() : std::string(), name->get<std::string>(),
                      args != message.end() ? std::move(*args) : Json::object()};
}

}  // namespace kx
