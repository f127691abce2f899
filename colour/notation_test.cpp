// SPDX-License-Identifier: MIT
#include "colour/notation.h"

#include <gtest/gtest.h>

namespace {

// Checks the colour text forms, hex parsing, packing and contrast choice against literal expected
// values. The larger tests walk a table of rows and attach the row's text, index or colour to a
// failure. The parsing test also captures standard output, because echoing the '#' is part of what
// it checks.
struct TextFormsCase {
    rgb_color colour;
    const char* hex;
    const char* display;
    const char* attribute;
    const char* file_name;
};

TEST(ColourNotation, TextFormsOfAColour) {
    // The first two rows differ only in alpha and expect the same texts, which pins that alpha is
    // never printed.
    const TextFormsCase cases[] = {
        {{255, 10, 0, 0}, "FF0A00", "255,10,0", "255 10 0", "255-10-0"},
        {{255, 10, 0, 255}, "FF0A00", "255,10,0", "255 10 0", "255-10-0"},
        {{0, 0, 0, 0}, "000000", "0,0,0", "0 0 0", "0-0-0"},
        {{15, 16, 255, 9}, "0F10FF", "15,16,255", "15 16 255", "15-16-255"},
        {{171, 205, 239, 0}, "ABCDEF", "171,205,239", "171 205 239", "171-205-239"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hex);
        EXPECT_EQ(get_colhexdata(c.colour), c.hex);
        EXPECT_EQ(get_coldata(c.colour), c.display);
        EXPECT_EQ(attribute_decimal(c.colour), c.attribute);
        EXPECT_EQ(file_name_decimal(c.colour), c.file_name);
        EXPECT_EQ(hash_hex(c.colour), std::string{"#"} + c.hex);
    }
}

TEST(ColourNotation, HexDigitValues) {
    // The \xff escape would swallow any hex digits written after it, so it stays last in the
    // literal.
    const std::string all = "0123456789ABCDEFabcdefGg #\xff";
    // One entry per character of the string above; the loop is bounded by the string, so both must
    // grow together.
    const int expected[] = {0,  1,  2,  3,  4,  5,  6,  7,  8, 9, 10, 11, 12, 13,
                            14, 15, 10, 11, 12, 13, 14, 15, 0, 0, 0,  0,  0};
    for (std::size_t i = 0; i < all.size(); ++i)
        EXPECT_EQ(h2u(all[i]), expected[i]) << "digit index " << i;
}

struct ParseCase {
    // A std::string, so that a row can hold a NUL inside its text.
    std::string text;
    rgb_color expected;
    const char* console;
};

TEST(ColourNotation, ParsesHexTextAndEchoesTheHash) {
    // In "##FFFFFF" one '#' is removed and the pairs are "#F", "FF", "FF", giving 15, 255, 255.
    // The row with a NUL passes its length of 6, since construction from a plain literal would
    // stop after "FF".
    const ParseCase cases[] = {
        {"#ffaa33", {255, 170, 51, 0}, "#"},
        {"FFAA33", {255, 170, 51, 0}, ""},
        {"GG0000", {0, 0, 0, 0}, ""},
        {"12", {18, 0, 0, 0}, ""},
        {"1A", {26, 0, 0, 0}, ""},
        {"", {0, 0, 0, 0}, ""},
        {"#", {0, 0, 0, 0}, "#"},
        {"##FFFFFF", {15, 255, 255, 0}, "#"},
        {std::string("FF\0FFF", 6), {255, 15, 255, 0}, ""},
        {"FFAA33EE99", {255, 170, 51, 0}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with non-zero fields, so one that txt2col left unwritten would show up.
        rgb_color out{1, 2, 3, 4};
        testing::internal::CaptureStdout();
        txt2col(c.text, &out);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.console);
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ColourNotation, PackDropsAlphaAndKeepsTheLowByteZero) {
    // Red 255 sets the top bit, so the packed value is negative; the expected value goes through
    // the same cast.
    EXPECT_EQ(pack({255, 10, 0, 255}), static_cast<std::int32_t>(0xFF0A0000u));
    EXPECT_EQ(pack({1, 2, 3, 0}), 0x01020300);
    EXPECT_EQ(pack({0, 0, 0, 77}), 0);
}

TEST(ColourNotation, ContrastPicksLightGreyOnlyWhenAllThreeAreDark) {
    // 121 and 122 sit on either side of CLIM, and a single component at or above it is enough for
    // dark grey text.
    const std::pair<rgb_color, rgb_color> cases[] = {
        {{121, 121, 121, 7}, {250, 250, 250, 7}}, {{122, 0, 0, 7}, {2, 2, 2, 7}},
        {{0, 122, 0, 7}, {2, 2, 2, 7}},           {{0, 0, 200, 7}, {2, 2, 2, 7}},
        {{0, 0, 0, 0}, {250, 250, 250, 0}},       {{216, 216, 216, 155}, {2, 2, 2, 155}},
    };
    for (const auto& [background, text] : cases)
        EXPECT_EQ(contrast(background), text) << get_colhexdata(background);
}

} // namespace
