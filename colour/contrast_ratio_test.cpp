// SPDX-License-Identifier: MIT
#include "colour/contrast_ratio.h"

#include <gtest/gtest.h>

namespace {

// Checks the contrast ratio, the levels and the finished line against fixed values. The ratio is
// tested from colours, the levels from bare numbers so that their edges can be hit exactly, and
// the line from colours again, to show that cut figures and levels agree.
constexpr rgb_color white{255, 255, 255, 255}, black{0, 0, 0, 0};

// Pairs whose ratios WCAG's own material and its working group quote.
TEST(ContrastRatio, TheRatiosOfWcagsExamples) {
    struct Case {
        rgb_color c;
        double ratio; // on white
    };
    const Case cases[] = {
        {black, 21.0},
        {white, 1.0},
        {{0x77, 0x77, 0x77, 0}, 4.478}, // the grey that just fails AA
        {{0x76, 0x76, 0x76, 0}, 4.542},
        {{0xFF, 0x00, 0x00, 0}, 3.998},
        {{0x00, 0x00, 0xFF, 0}, 8.592},
        {{0x59, 0x59, 0x59, 0}, 7.005},
    };
    for (const Case& c : cases) {
        // The expected ratios are given to three decimals at most, hence the tolerance.
        EXPECT_NEAR(contrast_ratio(c.c, white), c.ratio, 0.001);
        // The lighter colour is found inside the function, so the order of arguments must not
        // matter.
        EXPECT_DOUBLE_EQ(contrast_ratio(white, c.c), contrast_ratio(c.c, white));
    }
    // Below 0.04045 a component is linear: 10/255 counts as 10/255/12.92.
    EXPECT_NEAR(relative_luminance({10, 10, 10, 0}), 10 / 255.0 / 12.92, 1e-12);
    // Full green is 1 once linear, which leaves just its weight.
    EXPECT_NEAR(relative_luminance({0, 255, 0, 0}), 0.7152, 1e-12);
}

TEST(ContrastRatio, LevelsAreJudgedOnTheExactRatioAtTheirEdges) {
    struct Case {
        double ratio;
        const char* levels;
    };
    // 4.4999 would round to 4.50 but must stay below AA.
    const Case cases[] = {
        {1.0, ""},
        {2.999, ""},
        {3.0, "AA large  non-text"},
        {4.49, "AA large  non-text"},
        {4.4999, "AA large  non-text"},
        {4.5, "AA  AAA large  non-text"},
        {6.99, "AA  AAA large  non-text"},
        {7.0, "AAA  AAA large  non-text"},
        {21.0, "AAA  AAA large  non-text"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrast_levels(c.ratio), c.levels) << c.ratio;
}

TEST(ContrastRatio, TheLineShowsTheRatioCutToTwoDecimals) {
    struct Case {
        rgb_color c, background;
        const char* line;
    };
    // The 2.99 row meets no level and must end without trailing blanks. The last row differs only
    // in alpha, which must not change the ratio.
    const Case cases[] = {
        // 4.478 is shown as 4.47, never rounded up to a figure that passes.
        {{0x77, 0x77, 0x77, 0}, white, "on #FFFFFF  4.47:1  AA large  non-text"},
        {{0x76, 0x76, 0x76, 0}, white, "on #FFFFFF  4.54:1  AA  AAA large  non-text"},
        {{0x59, 0x59, 0x59, 0}, white, "on #FFFFFF  7.00:1  AAA  AAA large  non-text"},
        {{0x95, 0x95, 0x95, 0}, white, "on #FFFFFF  2.99:1"},
        {white, black, "on #000000  21.00:1  AAA  AAA large  non-text"},
        {{170, 85, 0, 0}, {170, 85, 0, 255}, "on #AA5500  1.00:1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(contrast_line(c.c, c.background), c.line);
    EXPECT_EQ(ratio_text(5.7499), "5.74:1");
}

} // namespace
