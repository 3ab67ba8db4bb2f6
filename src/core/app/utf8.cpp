#include "core/app/utf8.hpp"

namespace kx {

namespace {

struct Sequence {
    std::size_t length;  // bytes taken: the whole sequence, or the start of one that breaks off
    bool valid;
};

// Reads the sequence that starts at `i`. A broken one takes its longest
// well-formed start (at least one byte), so that it is replaced as one unit,
// as the Unicode standard recommends.
Sequence sequence_at(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead < 0x80) {
        return {1, true};
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;   // overlong
        if (lead == 0xED) high = 0x9F;  // surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;   // overlong
        if (lead == 0xF4) high = 0x8F;  // above U+10FFFF
    } else {
        return {1, false};
    }
    std::size_t taken = 1;
    for (; taken < length && i + taken < text.size(); ++taken) {
        const auto next = static_cast<unsigned char>(text[i + taken]);
        if (next < (taken == 1 ? low : 0x80) || next > (taken == 1 ? high : 0xBF)) return {taken, false};
    }
    return {taken, taken == length};
}

}  // namespace

bool is_valid_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Sequence sequence = sequence_at(text, i);
        if (!sequence.valid) return false;
        i += sequence.length;
    }
    return true;
}

std::string replace_invalid_utf8(std::string_view text) {
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const Sequence sequence = sequence_at(text, i);
        if (sequence.valid) {
            out.append(text.substr(i, sequence.length));
        } else {
            out.append(kReplacement);
        }
        i += sequence.length;
    }
    return out;
}

}  // namespace kx
