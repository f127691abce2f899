// SPDX-License-Identifier: MIT
#include "platform/support/utf8.h"

namespace {

// Measures the UTF-8 character at the start of a text and finds cut points that keep characters
// whole. utf8_character_length validates fully, while utf8_boundary_before only steps back over
// continuation bytes and relies on the text being well formed.
bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

} // namespace

std::size_t utf8_character_length(std::string_view text) {
    if (text.empty())
        return 0;
    const auto lead = static_cast<unsigned char>(text[0]);
    if (lead < 0x80)
        return 1;
    std::size_t length = 0;
    // The range the second byte must fall in rules out overlong forms,
    // surrogates and values above U+10FFFF (RFC 3629).
    unsigned char low = 0x80, high = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which take one
    // byte.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    // This must come before text[1] is read.
    if (text.size() < length)
        return 0;
    const auto second = static_cast<unsigned char>(text[1]);
    if (second < low || second > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (!continuation(static_cast<unsigned char>(text[i])))
            return 0;
    return length;
}

std::size_t utf8_boundary_before(std::string_view text, std::size_t at) {
    if (at >= text.size())
        return text.size();
    // In "a€b", at 3 falls on the last byte of the euro sign and steps back through 2 to 1, where
    // its lead byte stands.
    while (at > 0 && continuation(static_cast<unsigned char>(text[at])))
        --at;
    return at;
}
