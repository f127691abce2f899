// SPDX-License-Identifier: MIT
#include "platform/support/utf8.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(Utf8, CharacterLengthAcceptsWellFormedCharactersOnly) {
    const struct {
        std::string text;
        std::size_t length;
    } cases[] = {
        {"A", 1},
        {"\xc3\xa9x", 2},        // é
        {"\xe2\x82\xac", 3},     // €
        {"\xf0\x9f\x8e\xa8", 4}, // U+1F3A8
        {"\xf4\x8f\xbf\xbf", 4}, // U+10FFFF, the last
        {"", 0},
        {"\x80", 0},             // a continuation byte alone
        {"\xc0\xaf", 0},         // overlong "/"
        {"\xe0\x9f\xbf", 0},     // overlong three-byte form
        {"\xed\xa0\x80", 0},     // a surrogate
        {"\xf4\x90\x80\x80", 0}, // above U+10FFFF
        {"\xf5\x80\x80\x80", 0},
        {"\xe2\x82", 0}, // cut short
        {"\xc3\xff", 0}, // not followed by a continuation byte
        {std::string("\xc3\0", 2), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(utf8_character_length(c.text), c.length) << testing::PrintToString(c.text);
}

TEST(Utf8, BoundaryNeverCutsACharacter) {
    const std::string text = "a\xe2\x82\xac"
                             "b"; // a, €, b
    const std::size_t expected[] = {0, 1, 1, 1, 4, 5, 5};
    for (std::size_t at = 0; at < std::size(expected); ++at)
        EXPECT_EQ(utf8_boundary_before(text, at), expected[at]) << at;
}

} // namespace
