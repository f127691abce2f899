// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_text.h"

#include <gtest/gtest.h>
#include <optional>
#include <utility>

namespace {

using atspi::TextRange;

// Checks the text functions with plain calls on literal strings, so no bus or object tree is
// needed. Offsets count characters of UTF-8 text, ranges are half-open pairs of such offsets, and
// the edit functions return a complete new string rather than changing one in place. The last test
// covers what follows an edit: the resulting text is turned into a field's value, or refused with
// nullopt.
TEST(AtspiText, OffsetsCountCharactersNotBytes) {
    const std::string text = "Gr\xC3\xBCn \xE2\x82\xAC"; // "Grün €"
    EXPECT_EQ(atspi::character_count(text), 6);
    EXPECT_EQ(atspi::characters(text, 2, 3), "\xC3\xBC");
    EXPECT_EQ(atspi::characters(text, 4, -1), " \xE2\x82\xAC");
    EXPECT_EQ(atspi::character_at(text, 2), 0xFC);
    EXPECT_EQ(atspi::character_at(text, 5), 0x20AC);
    EXPECT_EQ(atspi::character_at(text, 0), 'G');
    for (const int outside : {-1, 6, 1000}) {
        EXPECT_EQ(atspi::character_at(text, outside), 0);
    }
    EXPECT_EQ(atspi::characters(text, -5, 2), "Gr");
    EXPECT_EQ(atspi::characters(text, 4, 2), "");
    EXPECT_EQ(atspi::characters(text, 2, 99), "\xC3\xBCn \xE2\x82\xAC");
}

TEST(AtspiText, RangesByBoundary) {
    // Nineteen characters, offsets 0 to 18. Words begin at 0, 6, 11 and 18 and end before 3, 9, 14
    // and 19; the word cases below follow from these numbers. For example, offset 17 lies between
    // the starts 11 and 18, which gives {11, 18}.
    const std::string caption = "RGB  [dez:'216']  x";
    struct Case {
        std::int32_t offset;
        std::uint32_t boundary;
        TextRange at;
    };
    const Case cases[] = {
        {0, atspi::boundary_char, {0, 1}},
        {19, atspi::boundary_char, {19, 19}},    // at the end: empty
        {1, atspi::boundary_word_start, {0, 6}}, // "RGB  [" up to "dez"
        {4, atspi::boundary_word_start, {0, 6}},
        {6, atspi::boundary_word_start, {6, 11}}, // "dez:'" up to "216"
        {17, atspi::boundary_word_start, {11, 18}},
        {18, atspi::boundary_word_start, {18, 19}},
        {0, atspi::boundary_word_end, {0, 3}}, // "RGB"
        {3, atspi::boundary_word_end, {3, 9}}, // "  [dez"
        {18, atspi::boundary_word_end, {14, 19}},
        {7, atspi::boundary_line_start, {0, 19}},
        {7, atspi::boundary_sentence_end, {0, 19}},
        {-1, atspi::boundary_char, {0, 0}},
        {20, atspi::boundary_word_start, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atspi::range_at(caption, c.offset, c.boundary), c.at)
            << "offset " << c.offset << " boundary " << c.boundary;
    }
    // Offset 7 lies in {6, 11}, so the range before it is {0, 6}. Offset 2 is already in the first
    // range, so what comes before it is empty at 0.
    EXPECT_EQ(atspi::range_before(caption, 7, atspi::boundary_word_start), (TextRange{0, 6}));
    EXPECT_EQ(atspi::range_before(caption, 2, atspi::boundary_word_start), (TextRange{0, 0}));
    EXPECT_EQ(atspi::range_after(caption, 2, atspi::boundary_word_start), (TextRange{6, 11}));
    EXPECT_EQ(atspi::range_after(caption, 18, atspi::boundary_word_start), (TextRange{19, 19}));
    EXPECT_EQ(atspi::range_after(caption, 3, atspi::boundary_char), (TextRange{4, 5}));
    // The one line has nothing after or before it, so a reader reading on stops.
    EXPECT_EQ(atspi::range_after(caption, 7, atspi::boundary_line_start), (TextRange{19, 19}));
    EXPECT_EQ(atspi::range_before(caption, 7, atspi::boundary_line_start), (TextRange{0, 0}));
    EXPECT_EQ(atspi::range_of_granularity(caption, 7, atspi::granularity_word), (TextRange{6, 11}));
    EXPECT_EQ(atspi::range_of_granularity(caption, 7, atspi::granularity_paragraph),
              (TextRange{0, 19}));
    EXPECT_EQ(atspi::range_at("", 0, atspi::boundary_word_start), (TextRange{0, 0}));
}

TEST(AtspiText, EditsMakeTheWholeNewText) {
    EXPECT_EQ(atspi::with_inserted("255", 1, "0"), "2055");
    EXPECT_EQ(atspi::with_inserted("255", 99, "9"), "2559");
    EXPECT_EQ(atspi::with_inserted("255", -3, "1"), "1255");
    // The literal is split because a hex escape takes in the hex digits that follow it, and "b"
    // would become part of it.
    EXPECT_EQ(atspi::with_inserted("\xC3\xBC"
                                   "b",
                                   1, "a"),
              "\xC3\xBC"
              "ab");
    EXPECT_EQ(atspi::with_deleted("255", 0, 1), "55");
    // An end of -1 means the end of the text, while a start behind the end deletes nothing.
    EXPECT_EQ(atspi::with_deleted("255", 1, -1), "2");
    EXPECT_EQ(atspi::with_deleted("255", 2, 1), "255");
    EXPECT_EQ(atspi::with_deleted("\xC3\xBC"
                                  "ab",
                                  0, 1),
              "ab");
}

TEST(AtspiText, AFieldTakesWhatCouldBeTypedIntoIt) {
    // Up to three digits are read and then clamped to 0..255, so "999" gives "255" but "1234" is
    // refused. The two cases built from longest_field_text sit on either side of the limit: the
    // padding counts towards it, so one character more is refused.
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"12", "12"},
        {" 7\t", "7"},
        {"+42", "42"},
        {"-5", "0"},
        {"-0", "0"},
        {"007", "7"},
        {"999", "255"},
        {"256", "255"},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"+-5", std::nullopt},
        {"1234", std::nullopt},
        {"12\n34", std::nullopt},
        {"1 2", std::nullopt},
        {"0x1", std::nullopt},
        {"\xD9\xA3", std::nullopt}, // an Arabic-Indic three
        {std::string(atspi::longest_field_text - 1, ' ') + "5", "5"},
        {std::string(atspi::longest_field_text, ' ') + "5", std::nullopt},
        {std::string(1 << 20, '1'), std::nullopt},
    };
    for (const auto& [text, value] : cases) {
        EXPECT_EQ(atspi::field_value(text), value) << "\"" << text.substr(0, 40) << "\"";
    }
}

} // namespace
