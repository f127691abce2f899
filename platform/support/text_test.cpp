// SPDX-License-Identifier: MIT
#include "platform/support/text.h"

#include <gtest/gtest.h>

namespace {

// Runs trimmed over a table of texts and blank sets, then once at compile time.
TEST(Trimmed, EitherEndOnlyAndOnlyTheGivenSpaces) {
    struct Case {
        std::string_view text, spaces, expected;
    };
    // The last two rows show that trimming stops at the first character outside the given set,
    // even when that character is itself white space.
    const Case cases[] = {
        {"", ascii_spaces, ""},
        {" \t\n\r\f\v", ascii_spaces, ""},
        {"\v a b \f", ascii_spaces, "a b"},
        {"x", ascii_spaces, "x"},
        {" x\t", ascii_spaces, "x"},
        {"\r\nkey: value \r", line_blanks, "\nkey: value"},
        {"\f text \v", " \t\r\n", "\f text \v"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trimmed(c.text, c.spaces), c.expected) << '"' << c.text << '"';
    static_assert(trimmed("  both  ") == "both");
}

} // namespace
