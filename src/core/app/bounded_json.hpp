// Reading JSON that comes from outside the program (a server's answer, the
// page's bridge messages, the release manifest) within fixed limits. The
// parser itself is iterative, but copying, comparing and writing a value
// recurse once per level, so a deeply nested text would exhaust the stack of
// whichever thread touches it next.
#pragma once

#include <cstddef>
#include <string_view>

#include "core/app/command_args.hpp"
#include "core/app/result.hpp"

namespace kx {

// Deeper nesting than this is no answer of ours.
inline constexpr int kMaxJsonNesting = 64;
// The largest JSON answer a server call may bring back.
inline constexpr std::size_t kMaxJsonAnswerBytes = std::size_t{32} << 20;

// Parses `text` when it is at most `max_bytes` long and nested at most
// kMaxJsonNesting levels deep. The errors read "JSON text larger than N
// bytes", "nesting deeper than 64 levels" or the parser's own message.
Result<Json> parse_bounded_json(std::string_view text, std::size_t max_bytes = kMaxJsonAnswerBytes);

}  // namespace kx
