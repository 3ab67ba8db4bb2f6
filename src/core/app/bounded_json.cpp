/*
 * Refuses a text by its size first, then by one scan of its brackets, and only then lets the
 * parser build a value. Parser exceptions end here as Parse errors.
 */
#include "core/app/bounded_json.hpp"

#include <string>

namespace kx {
namespace {

// Counts the brackets outside strings; a text that is no JSON at all is left
// to the parser to refuse.
bool nesting_within_limit(std::string_view text) {
    int depth = 0;
    bool in_string = false;
    bool escaped = false;
    for (char c : text) {
        if (in_string) {
            // A backslash shields the next character, so an escaped quote does not end the string.
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '{' || c == '[') {
            // Counted before the test: 64 open brackets pass, the 65th fails.
            if (++depth > kMaxJsonNesting) return false;
        } else if (c == '}' || c == ']') {
            // Goes below zero on "][", which the parser then refuses at its first bracket.
            --depth;
        }
    }
    return true;
}

}  // namespace

Result<Json> parse_bounded_json(std::string_view text, std::size_t max_bytes) {
    if (text.size() > max_bytes)
        return fail(ErrorCode::Parse, "JSON text larger than " + std::to_string(max_bytes) + " bytes");
    if (!nesting_within_limit(text)) {
        return fail(ErrorCode::Parse, "nesting deeper than " + std::to_string(kMaxJsonNesting) + " levels");
    }
    try {
        return Json::parse(text);
    } catch (const Json::exception& e) {
        return fail(ErrorCode::Parse, e.what());
    }
}

}  // namespace kx
