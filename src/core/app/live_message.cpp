#include "core/app/live_message.hpp"

#include "core/app/bounded_json.hpp"

namespace kx {

std::string live_message_kind(std::string_view text) {
    auto message = parse_bounded_json(text);
    if (!message || !message->is_object()) return {};
    const auto type = message->find("type");
    if (type == message->end() || !type->is_string()) return {};
    return "type:" + type->get<std::string>();
}

}  // namespace kx
