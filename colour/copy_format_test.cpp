// SPDX-License-Identifier: MIT
#include "colour/copy_format.h"

#include <gtest/gtest.h>

namespace {

// Checks copy formats at three levels: single templates that expand, single templates with a
// fault, and a whole file's text. The first two use tables of cases, with the pattern streamed
// into each check so that a failure tells which row broke. The last feeds text to
// read_copy_formats and compares both lists it returns, the formats and the errors with their line
// numbers.
TEST(CopyFormat, EveryPlaceholderExpands) {
    struct Case {
        const char* pattern;
        rgb_color colour;
        const char* expanded;
    };
    constexpr rgb_color brown{170, 85, 0, 0}, white{255, 255, 255, 0}, dark{0, 1, 128, 0};
    // Fractions are rounded and lose trailing zeros: 170 of 255 is 66.7 percent or 0.667, 1 of 255
    // is 0.004, and full and zero channels give plain 100, 1 and 0.
    const Case cases[] = {
        {"0x{HEX}", brown, "0xAA5500"},
        {"#{hex}", brown, "#aa5500"},
        {"{r} {g} {b}", brown, "170 85 0"},
        {"{r%} {g%} {b%}", brown, "66.7 33.3 0"},
        {"{r%} {g%} {b%}", white, "100 100 100"},
        {"{rf},{gf},{bf}", brown, "0.667,0.333,0"},
        {"{rf} {gf} {bf}", dark, "0 0.004 0.502"},
        {"{h}/{s}/{l}", brown, "30/100/33.3"},
        {"{hsl}|{hsv}|{rgb}", brown, "hsl(30, 100%, 33.3%)|hsv(30, 100%, 66.7%)|rgb(170, 85, 0)"},
        {"{oklch}", brown, "oklch(54.3% 0.136 54.1)"},
        {"{name}", brown, "Darkorange4"}, // the nearest
        {"{name}", {255, 0, 0, 0}, "Red1"},
        {"{{{HEX}}}", brown, "{AA5500}"},
        {"Color({rf}f, {gf}f, {bf}f)", white, "Color(1f, 1f, 1f)"},
        {"no placeholder", brown, "no placeholder"},
        {"{r}\t{g}", brown, "170\t85"},
    };
    for (const Case& c : cases) {
        // Expansion has a fault-free pattern as its precondition, so that is checked first.
        // "{{{HEX}}}" reads as a brace, a placeholder and a brace.
        EXPECT_EQ(copy_format_fault(c.pattern), "") << c.pattern;
        EXPECT_EQ(expand_copy_format(c.pattern, c.colour), c.expanded) << c.pattern;
    }
}

TEST(CopyFormat, BadTemplatesAreNamed) {
    struct Case {
        const char* pattern;
        const char* fault;
    };
    // Names are case-sensitive, so {HEx} matches neither {hex} nor {HEX}. In "{r{g}" a second '{'
    // comes before the first is closed; in "{r}}" the placeholder is complete and the last '}' is
    // left over.
    const Case cases[] = {
        {"{red}", "{red} is no placeholder"},
        {"{HEx}", "{HEx} is no placeholder"},
        {"{}", "{} is no placeholder"},
        {"0x{HEX", "a '{' is not closed (write {{ for a brace)"},
        {"{r{g}", "a '{' is not closed (write {{ for a brace)"},
        {"{r}}", "a '}' stands alone (write }} for a brace)"},
        {"}", "a '}' stands alone (write }} for a brace)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(copy_format_fault(c.pattern), c.fault) << c.pattern;
}

TEST(CopyFormat, AFileIsReadLineByLineAndBadLinesAreNamed) {
    const std::string text = "# my forms\n"
                             "Hex0x = 0x{HEX}\r\n"
                             "\n"
                             "  # indented comment\n"
                             "CSS var =  --c: #{hex};  \n"
                             "no equals sign\n"
                             " = {HEX}\n"
                             "Empty =\n"
                             "Bad = {nope}\n"
                             "Eq = a=b {r}\n"
                             "Ctl = a\x01{r}\n"
                             "Utf = \xff{r}\n" +
                             std::string(longest_copy_format_line + 1, 'x') + "\n" + "Last = {g}";
    const CopyFormats read = read_copy_formats(text);
    // An assertion, because the indexing below needs all four entries.
    ASSERT_EQ(read.formats.size(), 4u);
    EXPECT_EQ(read.formats[0].label, "Hex0x");
    EXPECT_EQ(read.formats[0].pattern, "0x{HEX}");
    EXPECT_EQ(read.formats[1].label, "CSS var");
    EXPECT_EQ(read.formats[1].pattern, "--c: #{hex};");
    // Only the first '=' splits the line, so later ones stay in the template.
    EXPECT_EQ(read.formats[2].pattern, "a=b {r}");
    EXPECT_EQ(read.formats[3].label, "Last");
    const std::vector<std::pair<std::size_t, std::string>> expected = {
        {6, "no '=' between a label and a template"},
        {7, "no label before the '='"},
        {8, "no template after the '='"},
        {9, "{nope} is no placeholder"},
        {11, "holds a control character"},
        {12, "not UTF-8 text"},
        {13, "longer than 1024 bytes"},
    };
    ASSERT_EQ(read.errors.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(read.errors[i].line, expected[i].first);
        EXPECT_EQ(read.errors[i].why, expected[i].second);
    }

    std::string many;
    for (int i = 0; i < 40; ++i)
        many += "F" + std::to_string(i) + " = {r}\n";
    const CopyFormats capped = read_copy_formats(many);
    EXPECT_EQ(capped.formats.size(), most_copy_formats);
    ASSERT_EQ(capped.errors.size(), 1u);
    EXPECT_EQ(capped.errors[0].line, most_copy_formats + 1);
    EXPECT_EQ(capped.errors[0].why, "more than 32 formats: the rest are left out");
}

} // namespace
