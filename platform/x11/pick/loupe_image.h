// SPDX-License-Identifier: MIT
#pragma once

// The screen picker's loupe as an image: the screen pixels around the
// pointer magnified (nearest neighbour), a thin grid between them once they
// are big enough to tell apart, the centre pixel boxed, and its #RRGGBB in a
// band under them. Pure: the picker hands it what the server read, a test a
// made-up screen.

#include <cstdint>
#include <optional>
#include <vector>

struct _cairo_font_face;

inline constexpr int loupe_min_zoom = 2;
inline constexpr int loupe_max_zoom = 16;
inline constexpr int loupe_default_zoom = 8;
// One wheel step; even zooms keep the centre pixel on whole device pixels.
inline constexpr int loupe_zoom_step = 2;

int clamp_loupe_zoom(int zoom);

// A rectangle of the screen as read, rows of 0x00RRGGBB.
struct ScreenPixels {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;

    // nullopt outside the rectangle (off the screen).
    std::optional<std::uint32_t> at(int x, int y) const;
};

// Sizes in device pixels. The loupe keeps its size at every zoom: a higher
// zoom shows fewer screen pixels, each bigger.
struct LoupeGeometry {
    int cell = 0;   // one screen pixel: zoom x scale
    int origin = 0; // the centre cell's left (and top) edge in the square
    int reach = 0;  // screen pixels shown, in part or whole, either side of the centre
    int side = 0;   // the magnified square
    int band = 0;   // the text band's height under it
    int width = 0;
    int height = 0; // side + band
};
LoupeGeometry loupe_geometry(int zoom, int scale);

struct LoupeImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels; // rows of 0x00RRGGBB
    std::uint32_t at(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The colour shown for pixels off the screen.
inline constexpr std::uint32_t loupe_off_screen = 0x000000;

// The notation's font face. Whoever holds one lets it go before the process
// ends: cairo's end-of-process reset (the windows' fonts make one) wants no
// face still held.
class LoupeFont {
public:
    LoupeFont();
    ~LoupeFont();
    LoupeFont(const LoupeFont&) = delete;
    LoupeFont& operator=(const LoupeFont&) = delete;
    _cairo_font_face* face() const { return face_; }

private:
    _cairo_font_face* face_ = nullptr;
};

// centre: the screen pixel under the pointer, which `around` should hold
// with `reach` pixels on every side (less at the screen's edges).
LoupeImage render_loupe(const ScreenPixels& around, int centre_x, int centre_y, int zoom, int scale,
                        const LoupeFont& font);
