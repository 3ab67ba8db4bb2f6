// What a live message ("ws-message" event) means to the UI: the views reload
// on a record's string "type" and ignore everything else, so two messages of
// one kind cause the same reaction.
#pragma once

#include <string>
#include <string_view>

namespace kx {

// "type:" followed by the type of a JSON record with a string "type";
// "" for any other text, which the UI ignores.
std::string live_message_kind(std::string_view text);

}  // namespace kx
