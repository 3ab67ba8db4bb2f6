// A bound on the nesting of JSON text from outside. The JSON library copies,
// compares and writes values recursively, so a value nested thousands of
// levels deep would exhaust the stack; such text is refused before parsing.
#pragma once

#include <string_view>

namespace kx {

// Whether no object or array in `text` lies deeper than `max_depth` levels
// (strings are skipped; the text need not be valid JSON).
bool json_nesting_within(std::string_view text, int max_depth);

}  // namespace kx
