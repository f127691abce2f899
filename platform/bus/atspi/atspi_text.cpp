// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_text.h"

#include "platform/support/text.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace atspi {

namespace {

// Byte offsets of each character's start, and the text's length last.
std::vector<std::size_t> character_starts(std::string_view text) {
    // In UTF-8 a byte of the form 10xxxxxx continues a character, so each other byte starts one.
    // "aé" is the bytes 61 C3 A9 and gives {0, 1, 3}: two characters, then the length. The extra
    // last entry lets `starts[i + 1] - starts[i]` work for the last character too, and an empty
    // text gives {0}, a count of zero.
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

// `index` must be below the character count, since the last entry of `starts` lies past the text.
// The byte is made unsigned because isalnum is undefined for negative values other than EOF.
bool is_word_character(std::string_view text, const std::vector<std::size_t>& starts,
                       std::int32_t index) {
    const auto byte = static_cast<unsigned char>(text[starts[index]]);
    // Anything beyond ASCII is taken as part of a word.
    return byte >= 0x80 || std::isalnum(byte) != 0;
}

// `count` itself is allowed: it is the position after the last character.
std::int32_t clamp_offset(std::int32_t offset, std::int32_t count) {
    return std::clamp(offset, 0, count);
}

// Words by their starts: [start of this word, start of the next).
TextRange word_start_range(std::string_view text, const std::vector<std::size_t>& starts,
                           std::int32_t count, std::int32_t offset) {
    // In "ab cd" words begin at 0 and 3. Offset 2, the space, walks back to 0 and on to 3, giving
    // [0, 3), so the space belongs to the word before it. The offset must be below `count`, which
    // range_at sees to.
    auto word_begins_at = [&](std::int32_t i) {
        return i < count && is_word_character(text, starts, i) &&
               (i == 0 || !is_word_character(text, starts, i - 1));
    };
    std::int32_t start = offset;
    while (start > 0 && !word_begins_at(start)) {
        --start;
    }
    std::int32_t end = offset + 1;
    while (end < count && !word_begins_at(end)) {
        ++end;
    }
    return {start, std::min(end, count)};
}

// Words by their ends: [end of the previous word, end of this one).
TextRange word_end_range(std::string_view text, const std::vector<std::size_t>& starts,
                         std::int32_t count, std::int32_t offset) {
    // In "ab cd" words end at 2 and 5. Offset 2, the space, is itself an end and gives [2, 5), so
    // here the space belongs to the word after it. `count` is tested before the character at `i`
    // is read.
    auto word_ends_at = [&](std::int32_t i) {
        return i > 0 && is_word_character(text, starts, i - 1) &&
               (i == count || !is_word_character(text, starts, i));
    };
    std::int32_t start = offset;
    while (start > 0 && !word_ends_at(start)) {
        --start;
    }
    std::int32_t end = offset + 1;
    while (end < count && !word_ends_at(end)) {
        ++end;
    }
    return {start, std::min(end, count)};
}

} // namespace

std::int32_t character_count(std::string_view text) {
    return static_cast<std::int32_t>(character_starts(text).size() - 1);
}

std::string characters(std::string_view text, std::int32_t start, std::int32_t end) {
    const auto starts = character_starts(text);
    const auto count = static_cast<std::int32_t>(starts.size() - 1);
    // Any negative end means the end of the text, not just -1. A start at or past the end then
    // gives an empty string.
    if (end < 0 || end > count) {
        end = count;
    }
    start = clamp_offset(start, count);
    if (start >= end) {
        return {};
    }
    return std::string(text.substr(starts[start], starts[end] - starts[start]));
}

std::int32_t character_at(std::string_view text, std::int32_t offset) {
    const auto starts = character_starts(text);
    if (offset < 0 || offset >= static_cast<std::int32_t>(starts.size() - 1)) {
        return 0;
    }
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data()) + starts[offset];
    const std::size_t length = starts[offset + 1] - starts[offset];
    if (length == 1) {
        return bytes[0];
    }
    // The lead byte's length marker is masked off, leaving 0x1F, 0x0F or 0x07 for two, three or
    // four bytes; each further byte adds six bits. For C3 A9 that is 3, then 3 << 6 | 0x29 = 0xE9.
    std::int32_t code = bytes[0] & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
        code = (code << 6) | (bytes[i] & 0x3F);
    }
    return code;
}

TextRange range_at(std::string_view text, std::int32_t offset, std::uint32_t boundary) {
    const auto starts = character_starts(text);
    const auto count = static_cast<std::int32_t>(starts.size() - 1);
    // An offset equal to `count` passes this test and gets the empty range at the end for
    // characters and words; anything further out gets {0, 0}.
    if (offset < 0 || offset > count) {
        return {};
    }
    switch (boundary) {
    case boundary_char:
        return offset < count ? TextRange{offset, offset + 1} : TextRange{count, count};
    case boundary_word_start:
        return offset < count ? word_start_range(text, starts, count, offset)
                              : TextRange{count, count};
    case boundary_word_end:
        return offset < count ? word_end_range(text, starts, count, offset)
                              : TextRange{count, count};
    // Sentence and line boundaries, and unknown values, take the whole text.
    default:
        return {0, count};
    }
}

TextRange range_before(std::string_view text, std::int32_t offset, std::uint32_t boundary) {
    const TextRange at = range_at(text, offset, boundary);
    // Nothing comes before a range that starts at 0, and an offset out of range ends here too.
    // Otherwise the character just before picks the range: in "ab cd" by word starts, offset 4 is
    // in [3, 5), and character 2 gives [0, 3).
    if (at.start <= 0) {
        return {0, 0};
    }
    return range_at(text, at.start - 1, boundary);
}

TextRange range_after(std::string_view text, std::int32_t offset, std::uint32_t boundary) {
    const TextRange at = range_at(text, offset, boundary);
    const std::int32_t count = character_count(text);
    // The second test catches the empty range of a bad offset, which would otherwise go on to the
    // range at 0.
    if (at.end >= count || at.end == at.start) {
        return {count, count};
    }
    return range_at(text, at.end, boundary);
}

TextRange range_of_granularity(std::string_view text, std::int32_t offset,
                               std::uint32_t granularity) {
    // The two enums number their values differently, 3 being a line here but a sentence start as a
    // boundary, so a granularity must not be passed to range_at as it is.
    switch (granularity) {
    case granularity_char:
        return range_at(text, offset, boundary_char);
    case granularity_word:
        return range_at(text, offset, boundary_word_start);
    default:
        return range_at(text, offset, boundary_line_start);
    }
}

std::string with_inserted(std::string_view text, std::int32_t position, std::string_view inserted) {
    const std::int32_t count = character_count(text);
    position = clamp_offset(position, count);
    // The position is clamped first, so inserting "5" into "12" at 9 gives "125".
    return characters(text, 0, position) + std::string(inserted) + characters(text, position, -1);
}

std::string with_deleted(std::string_view text, std::int32_t start, std::int32_t end) {
    const std::int32_t count = character_count(text);
    if (end < 0 || end > count) {
        end = count;
    }
    start = clamp_offset(start, count);
    // An empty or reversed range deletes nothing and gives the text back unchanged.
    if (start >= end) {
        return std::string(text);
    }
    return characters(text, 0, start) + characters(text, end, -1);
}

std::optional<std::string> field_value(std::string_view text) {
    if (text.size() > longest_field_text) {
        return std::nullopt;
    }
    std::string_view digits = trimmed(text);
    const bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
        digits.remove_prefix(1);
    }
    // At most three digits keep `value` at 999 or below, so it cannot overflow; a sign with
    // nothing after it is refused here.
    if (digits.empty() || digits.size() > 3) {
        return std::nullopt;
    }
    int value = 0;
    for (const char digit : digits) {
        if (digit < '0' || digit > '9') {
            return std::nullopt;
        }
        value = value * 10 + (digit - '0');
    }
    // The number is written afresh, so a plus sign and leading zeros are lost: "+007" becomes "7".
    return std::to_string(negative ? 0 : std::min(value, 255));
}

} // namespace atspi
