// Checks of generated texts whose characters change on every run (identifiers,
// secrets, times) against the shape they must have.
#pragma once

#include <cstddef>
#include <string_view>

namespace kx::test {

/// Whether character `c` may stand where `wanted` stands in a shape: '#' for a
/// decimal digit, '%' for a lowercase hexadecimal digit, any other for itself.
inline bool fits(char c, char wanted) {
    const bool digit = c >= '0' && c <= '9';
    switch (wanted) {
        case '#':
            return digit;
        case '%':
            return digit || (c >= 'a' && c <= 'f');
        default:
            return c == wanted;
    }
}

/// Whether `text` has `shape`, character by character (see fits).
inline bool has_shape(std::string_view text, std::string_view shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!fits(text[i], shape[i])) return false;
    }
    return true;
}

/// Whether `text` is `length` characters, each one of `alphabet`.
inline bool is_drawn_from(std::string_view text, std::string_view alphabet, std::size_t length) {
    return text.size() == length && text.find_first_not_of(alphabet) == std::string_view::npos;
}

/// Whether `text` is a random (version 4, RFC 4122 variant) UUID in lowercase.
inline bool is_uuid_v4(std::string_view text) {
    return has_shape(text, "%%%%%%%%-%%%%-4%%%-%%%%-%%%%%%%%%%%%") &&
           std::string_view("89ab").find(text[19]) != std::string_view::npos;
}

/// Whether `text` is a UTC time as RFC 3339 with no, three, six or nine fraction digits.
inline bool is_rfc3339_utc(std::string_view text) {
    for (std::string_view shape : {"####-##-##T##:##:##+00:00", "####-##-##T##:##:##.###+00:00",
                                   "####-##-##T##:##:##.######+00:00", "####-##-##T##:##:##.#########+00:00"}) {
        if (has_shape(text, shape)) return true;
    }
    return false;
}

}  // namespace kx::test
