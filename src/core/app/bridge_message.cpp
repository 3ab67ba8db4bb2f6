#include "core/app/bridge_message.hpp"

#include "core/app/json_nesting.hpp"

namespace kx {

Result<BridgeCall> read_bridge_message(std::string_view text) {
    if (!json_nesting_within(text, kMaxBridgeNesting)) return fail("malformed bridge message");
    auto message = Json::parse(text, nullptr, false);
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
