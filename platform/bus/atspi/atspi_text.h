// SPDX-License-Identifier: MIT
#pragma once

// The Text interface's arithmetic over UTF-8: offsets count characters, as
// AT-SPI's do, and never bytes. Out-of-range offsets are clamped or answer
// an empty range, never read past the text.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atspi {

// AtspiTextBoundaryType.
enum Boundary : std::uint32_t {
    boundary_char = 0,
    boundary_word_start = 1,
    boundary_word_end = 2,
    boundary_sentence_start = 3,
    boundary_sentence_end = 4,
    boundary_line_start = 5,
    boundary_line_end = 6,
};

// AtspiTextGranularity, for GetStringAtOffset.
enum Granularity : std::uint32_t {
    granularity_char = 0,
    granularity_word = 1,
    granularity_sentence = 2,
    granularity_line = 3,
    granularity_paragraph = 4,
};

struct TextRange {
    std::int32_t start = 0; // characters
    std::int32_t end = 0;   // one past the last
    bool operator==(const TextRange&) const = default;
};

std::int32_t character_count(std::string_view text);
// The characters [start, end); end -1 means the end of the text.
std::string characters(std::string_view text, std::int32_t start, std::int32_t end);
// The character at offset as a code point; 0 when out of range.
std::int32_t character_at(std::string_view text, std::int32_t offset);

// The range around offset by GetTextAtOffset's rules. Our texts are one
// line and one sentence each.
TextRange range_at(std::string_view text, std::int32_t offset, std::uint32_t boundary);
// The ranges just before and just after the one at offset.
TextRange range_before(std::string_view text, std::int32_t offset, std::uint32_t boundary);
TextRange range_after(std::string_view text, std::int32_t offset, std::uint32_t boundary);
// GetStringAtOffset's range for a granularity.
TextRange range_of_granularity(std::string_view text, std::int32_t offset,
                               std::uint32_t granularity);

// The whole text after EditableText's InsertText or DeleteText.
std::string with_inserted(std::string_view text, std::int32_t position, std::string_view inserted);
std::string with_deleted(std::string_view text, std::int32_t start, std::int32_t end);

// The longest text an editable field is asked to take: anything longer is
// refused before it is looked at.
inline constexpr std::size_t longest_field_text = 32;

// What a spin button (a colour channel, 0..255) takes from a screen reader:
// after trimming, an optional sign and one to three digits, clamped as a
// typed value is ("-5" gives "0", "999" gives "255"); anything else nothing.
std::optional<std::string> field_value(std::string_view text);

} // namespace atspi
