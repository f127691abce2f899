// SPDX-License-Identifier: MIT
// The loupe's image and its place beside the pointer, without a server.
#include "platform/x11/pick/loupe_image.h"
#include "platform/x11/pick/loupe_placement.h"
#include "tests/support/test_screens.h"

#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

const LoupeFont& font() {
    static const LoupeFont made;
    return made;
}

// A screen whose every pixel differs from its neighbours: 0xXXYY00 plus a
// blue of its own parity, so an off-by-one cell shows.
std::uint32_t pixel_of(int x, int y) {
    return (static_cast<std::uint32_t>(x & 0xff) << 16) |
           (static_cast<std::uint32_t>(y & 0xff) << 8) | static_cast<std::uint32_t>((x + y) & 1);
}

ScreenPixels screen_part(int left, int top, int width, int height) {
    ScreenPixels out{left, top, width, height, {}};
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            out.pixels.push_back(pixel_of(x, y));
    return out;
}

struct Zoomed {
    int zoom;
    int scale;
};

class LoupeRender : public ::testing::TestWithParam<Zoomed> {};

TEST_P(LoupeRender, EveryCellShowsItsPixelAndTheCentreOneIsBoxed) {
    const auto [zoom, scale] = GetParam();
    const int cx = 100;
    const int cy = 60;
    const LoupeGeometry g = loupe_geometry(zoom, scale);
    const LoupeImage image =
        render_loupe(screen_part(cx - g.reach, cy - g.reach, 2 * g.reach + 1, 2 * g.reach + 1), cx,
                     cy, zoom, scale, font());
    ASSERT_EQ(image.width, g.width);
    ASSERT_EQ(image.height, g.height);
    EXPECT_EQ(g.cell, zoom * scale);
    EXPECT_EQ(g.side, 128 * scale);
    // The centre cell whole, at the middle of the square.
    EXPECT_LE(std::abs(g.origin + g.cell / 2 - g.side / 2), 1);
    for (int y = g.origin; y < g.origin + g.cell; ++y)
        for (int x = g.origin; x < g.origin + g.cell; ++x)
            ASSERT_EQ(image.at(x, y), pixel_of(cx, cy)) << x << "," << y;
    // Boxed white, then black, just outside it, on all four sides.
    for (int i = 0; i < scale; ++i) {
        const int mid = g.origin + g.cell / 2;
        EXPECT_EQ(image.at(g.origin - 1 - i, mid), 0xFFFFFFu);
        EXPECT_EQ(image.at(g.origin + g.cell + i, mid), 0xFFFFFFu);
        EXPECT_EQ(image.at(mid, g.origin - 1 - i), 0xFFFFFFu);
        EXPECT_EQ(image.at(mid, g.origin + g.cell + i), 0xFFFFFFu);
        EXPECT_EQ(image.at(g.origin - 1 - scale - i, mid), 0u);
        EXPECT_EQ(image.at(g.origin + g.cell + scale + i, mid), 0u);
    }
    // Neighbours two and three cells away, right/left and below/above, in
    // the middle of their cells (clear of the grid and the box).
    for (const int k : {-3, -2, 2, 3}) {
        const int at = g.origin + k * g.cell + g.cell / 2;
        EXPECT_EQ(image.at(at, g.origin + g.cell / 2), pixel_of(cx + k, cy)) << k;
        EXPECT_EQ(image.at(g.origin + g.cell / 2, at), pixel_of(cx, cy + k)) << k;
    }
    // Just inside the square's frame, where its edges cut cells short: the
    // pixels farthest out, left and above the centre as well as right and
    // below it.
    const auto shown_at = [&](int x, int y) {
        const auto away = [&](int at) {
            return static_cast<int>(std::floor(double(at - g.origin) / g.cell));
        };
        return pixel_of(cx + away(x), cy + away(y));
    };
    const int first = scale;
    const int last_x = g.side - 1 - scale;
    const int last_y = g.side - 1; // the band is below, no frame between
    for (const auto& [x, y] : {std::pair{first, first}, std::pair{last_x, first},
                               std::pair{first, last_y}, std::pair{last_x, last_y}})
        EXPECT_EQ(image.at(x, y), shown_at(x, y)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(ZoomsAndScales, LoupeRender,
                         ::testing::Values(Zoomed{2, 1}, Zoomed{8, 1}, Zoomed{16, 1}, Zoomed{8, 2},
                                           Zoomed{16, 2}, Zoomed{2, 2}));

TEST(LoupeImage, AGridSeparatesCellsFromZoomSixAndNoneBelow) {
    const ScreenPixels flat{0, 0, 200, 200, std::vector<std::uint32_t>(200 * 200, 0x336699)};
    for (const int zoom : {2, 4, 6, 8}) {
        const LoupeGeometry g = loupe_geometry(zoom, 1);
        const LoupeImage image = render_loupe(flat, 100, 100, zoom, 1, font());
        const int line = g.origin + 3 * g.cell; // a cell edge right of the centre
        const int row = g.origin - 3 * g.cell + 1;
        if (zoom >= 6) {
            EXPECT_NE(image.at(line, row), 0x336699u) << zoom;
            EXPECT_NE(image.at(row + 1, line), 0x336699u) << zoom;
        } else {
            EXPECT_EQ(image.at(line, row), 0x336699u) << zoom;
        }
        EXPECT_EQ(image.at(line + 1, row), 0x336699u) << zoom;
        EXPECT_EQ(image.at(line - 1, row), 0x336699u) << zoom;
    }
    // A grid over white still shows (it darkens there).
    const ScreenPixels white{0, 0, 200, 200, std::vector<std::uint32_t>(200 * 200, 0xFFFFFF)};
    const LoupeGeometry g = loupe_geometry(8, 1);
    EXPECT_NE(render_loupe(white, 100, 100, 8, 1, font()).at(g.origin + 3 * g.cell, 5), 0xFFFFFFu);
}

TEST(LoupeImage, ZoomStaysBetweenTwoAndSixteen) {
    EXPECT_EQ(clamp_loupe_zoom(1), 2);
    EXPECT_EQ(clamp_loupe_zoom(-4), 2);
    EXPECT_EQ(clamp_loupe_zoom(17), 16);
    EXPECT_EQ(clamp_loupe_zoom(9), 9);
    EXPECT_EQ(loupe_geometry(0, 1).cell, 2);
    EXPECT_EQ(loupe_geometry(40, 1).cell, 16);
    EXPECT_EQ(loupe_geometry(40, 2).cell, 32);
    // The sizes stay; the reach shrinks as the zoom grows.
    EXPECT_EQ(loupe_geometry(2, 1).width, loupe_geometry(16, 1).width);
    EXPECT_GT(loupe_geometry(2, 1).reach, loupe_geometry(16, 1).reach);
}

TEST(LoupeImage, OffTheScreenIsBlackAndTheBandNamesTheCentrePixel) {
    // The pointer on the top-left pixel: the screen starts there.
    const LoupeGeometry g = loupe_geometry(8, 1);
    const LoupeImage image = render_loupe(screen_part(0, 0, 9, 9), 0, 0, 8, 1, font());
    EXPECT_EQ(image.at(g.origin - 2 * g.cell + 3, g.origin + 3), loupe_off_screen);
    EXPECT_EQ(image.at(g.origin + 3, g.origin - 2 * g.cell + 3), loupe_off_screen);
    EXPECT_EQ(image.at(g.origin + g.cell + 3, g.origin + 3), pixel_of(1, 0));

    // Under the square: a swatch of the centre colour and light text on the
    // dark band.
    ScreenPixels orange{0, 0, 1, 1, {0xFF8800}};
    for (const int scale : {1, 2}) {
        const LoupeGeometry gs = loupe_geometry(8, scale);
        const LoupeImage shown = render_loupe(orange, 0, 0, 8, scale, font());
        EXPECT_EQ(shown.at(gs.band / 2, gs.side + gs.band / 2), 0xFF8800u);
        int light = 0;
        for (int y = gs.side; y < gs.height; ++y)
            for (int x = gs.band; x < gs.width; ++x)
                light += (shown.at(x, y) & 0xff) > 0xc0 ? 1 : 0;
        EXPECT_GT(light, 20 * scale * scale) << "the text #FF8800 is drawn";
    }
}

// Where along one axis the pointer is, in device pixels.
enum class Along {
    start,     // offset pixels in from the top or left edge
    middle,    // half way across
    end,       // offset pixels in from the right or bottom edge
    just_fits, // the last place with the loupe fitting after the pointer
    one_over,  // a pixel past that
};

struct Spot {
    const char* where;
    Along x_at;
    int x_offset;
    Along y_at;
    int y_offset;
    bool right; // the loupe to the right of the pointer
    bool below;
};

// The loupe's rule at every scale on both screens, everything in units
// times the scale but the reach, which counts screen pixels.
class LoupePlacement : public ::testing::TestWithParam<ScaleAndScreen> {
protected:
    const int s = std::get<0>(GetParam());
    const LoupeSize screen{std::get<1>(GetParam()).width * s, std::get<1>(GetParam()).height* s};
    const int gap = 16 * s;
    const LoupeSize loupe{128 * s, (128 + 24) * s};
};

TEST_P(LoupePlacement, BesideThePointerFlippedAtEveryEdgeAndNeverOverWhatItShows) {
    const Spot spots[] = {
        {"middle", Along::middle, 0, Along::middle, 0, true, true},
        {"top left corner", Along::start, 0, Along::start, 0, true, true},
        {"top right corner", Along::end, 0, Along::start, 0, false, true},
        {"bottom left corner", Along::start, 0, Along::end, 0, true, false},
        {"bottom right corner", Along::end, 0, Along::end, 0, false, false},
        {"near the left edge", Along::start, 3, Along::middle, 0, true, true},
        {"near the right edge", Along::end, 10, Along::middle, 0, false, true},
        {"near the top edge", Along::middle, 0, Along::start, 2, true, true},
        {"near the bottom edge", Along::middle, 0, Along::end, 10, true, false},
        {"just fitting at the right", Along::just_fits, 0, Along::middle, 0, true, true},
        {"a pixel over at the right", Along::one_over, 0, Along::middle, 0, false, true},
        {"just fitting at the bottom", Along::middle, 0, Along::just_fits, 0, true, true},
        {"a pixel over at the bottom", Along::middle, 0, Along::one_over, 0, true, false},
        {"just fitting in the corner", Along::just_fits, 0, Along::just_fits, 0, true, true},
        {"a pixel over in the corner", Along::one_over, 0, Along::one_over, 0, false, false},
    };
    for (const int zoom : {loupe_min_zoom, loupe_default_zoom, loupe_max_zoom}) {
        const LoupeGeometry g = loupe_geometry(zoom, s);
        ASSERT_EQ(g.width, loupe.width);
        ASSERT_EQ(g.height, loupe.height);
        const int reach = g.reach;
        const auto pointer = [&](Along at, int offset, int length, int across) {
            const int fits = across - length - reach - 1 - gap;
            switch (at) {
            case Along::start:
                return offset;
            case Along::middle:
                return across / 2;
            case Along::end:
                return across - 1 - offset;
            case Along::just_fits:
                return fits;
            case Along::one_over:
                return fits + 1;
            }
            return 0;
        };
        // After the sampled pixels and the gap, or before them by the
        // gap and the loupe's own length.
        const auto beside = [&](int at, bool after, int length) {
            return after ? at + reach + 1 + gap : at - reach - gap - length;
        };
        for (const Spot& spot : spots) {
            SCOPED_TRACE(testing::Message() << spot.where << ", zoom " << zoom);
            const int x = pointer(spot.x_at, spot.x_offset, loupe.width, screen.width);
            const int y = pointer(spot.y_at, spot.y_offset, loupe.height, screen.height);
            const LoupeSpot at = place_loupe(x, y, reach, gap, {g.width, g.height}, screen);
            EXPECT_EQ(at, (LoupeSpot{beside(x, spot.right, loupe.width),
                                     beside(y, spot.below, loupe.height)}));
            EXPECT_TRUE(at.x >= 0 && at.x + loupe.width <= screen.width) << at.x;
            EXPECT_TRUE(at.y >= 0 && at.y + loupe.height <= screen.height) << at.y;
        }
        // A screen with room on neither side keeps it after the pointer,
        // cut off, never over the pixels it shows.
        const LoupeSize narrow{loupe.width + gap, loupe.height + gap};
        const int x = narrow.width / 2;
        const int y = narrow.height / 2;
        EXPECT_EQ(place_loupe(x, y, reach, gap, {g.width, g.height}, narrow),
                  (LoupeSpot{beside(x, true, loupe.width), beside(y, true, loupe.height)}))
            << "zoom " << zoom;
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, LoupePlacement, every_scale_and_screen(),
                         scale_and_screen_name);

} // namespace
