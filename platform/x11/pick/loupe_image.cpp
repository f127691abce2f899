// SPDX-License-Identifier: MIT
#include "platform/x11/pick/loupe_image.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cairo.h>
#include <cstdio>
#include <ft2build.h>
#include FT_FREETYPE_H

namespace {

// In logical units, multiplied by the display's scale.
constexpr int square_side = 128;
constexpr int band_height = 24;
constexpr int font_size = 13;
// Below this zoom the grid would hide more of the pixels than it separates.
constexpr int grid_from_zoom = 6;

constexpr std::uint32_t band_background = 0x202020;
constexpr std::uint32_t frame_colour = 0x000000;

// Where Debian ships the notation's font (fonts-dejavu-core).
constexpr const char* notation_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// One FreeType library for the faces, never released: cairo may free a
// face (and so its FreeType face) as late as its own end-of-process reset.
FT_Library freetype() {
    static FT_Library library = [] {
        FT_Library made = nullptr;
        return FT_Init_FreeType(&made) == 0 ? made : nullptr;
    }();
    return library;
}

void done_face(void* ft_face) {
    FT_Done_Face(static_cast<FT_Face>(ft_face));
}

int floor_div(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xff);
}

// A grid line over a pixel: darker over light colours, lighter over dark
// ones, so that it shows on any of them without hiding it.
std::uint32_t grid_over(std::uint32_t pixel) {
    const int luma = (channel(pixel, 16) * 3 + channel(pixel, 8) * 6 + channel(pixel, 0)) / 10;
    std::uint32_t out = 0;
    for (const int shift : {16, 8, 0}) {
        const int c = channel(pixel, shift);
        const int mixed = luma > 127 ? c * 3 / 4 : c + (255 - c) / 3;
        out |= static_cast<std::uint32_t>(mixed) << shift;
    }
    return out;
}

void fill(LoupeImage& image, int left, int top, int width, int height, std::uint32_t colour) {
    const int from = std::max(left, 0);
    const int right = std::min(left + width, image.width);
    const int bottom = std::min(top + height, image.height);
    if (right <= from)
        return;
    for (int y = std::max(top, 0); y < bottom; ++y)
        std::fill(image.pixels.begin() + y * image.width + from,
                  image.pixels.begin() + y * image.width + right, colour);
}

// A frame `thickness` wide just outside the rectangle.
void frame_around(LoupeImage& image, int left, int top, int width, int height, int thickness,
                  std::uint32_t colour) {
    fill(image, left - thickness, top - thickness, width + 2 * thickness, thickness, colour);
    fill(image, left - thickness, top + height, width + 2 * thickness, thickness, colour);
    fill(image, left - thickness, top, thickness, height, colour);
    fill(image, left + width, top, thickness, height, colour);
}

void magnify(LoupeImage& image, const LoupeGeometry& g, const ScreenPixels& around, int centre_x,
             int centre_y) {
    // One image row per screen row, in runs of a cell, copied down the
    // rest of the cell's rows.
    for (int y = 0; y < g.side;) {
        const int offset_y = floor_div(y - g.origin, g.cell);
        const int rows = std::min(g.origin + (offset_y + 1) * g.cell, g.side) - y;
        std::uint32_t* row = image.pixels.data() + y * image.width;
        for (int x = 0; x < g.side;) {
            const int offset_x = floor_div(x - g.origin, g.cell);
            const int run = std::min(g.origin + (offset_x + 1) * g.cell, g.side) - x;
            std::fill_n(
                row + x, run,
                around.at(centre_x + offset_x, centre_y + offset_y).value_or(loupe_off_screen));
            x += run;
        }
        for (int copy = 1; copy < rows; ++copy)
            std::copy_n(row, g.side, row + copy * image.width);
        y += rows;
    }
}

// The first line at or after 0 of those every cell apart through origin.
int first_line(const LoupeGeometry& g) {
    return ((g.origin % g.cell) + g.cell) % g.cell;
}

void grid(LoupeImage& image, const LoupeGeometry& g) {
    for (int y = 0; y < g.side; ++y) {
        std::uint32_t* row = image.pixels.data() + y * image.width;
        if ((y - first_line(g)) % g.cell == 0) {
            for (int x = 0; x < g.side; ++x)
                row[x] = grid_over(row[x]);
            continue;
        }
        for (int x = first_line(g); x < g.side; x += g.cell)
            row[x] = grid_over(row[x]);
    }
}

void text_band(LoupeImage& image, const LoupeGeometry& g, std::uint32_t centre, int scale,
               const LoupeFont& font) {
    fill(image, 0, g.side, g.width, g.band, band_background);
    // A swatch of the centre colour beside its notation.
    const int inset = 4 * scale;
    const int swatch = g.band - 2 * inset;
    fill(image, inset, g.side + inset, swatch, swatch, centre);
    frame_around(image, inset, g.side + inset, swatch, swatch, scale, 0x808080);

    char hex[8];
    std::snprintf(hex, sizeof hex, "#%02X%02X%02X", channel(centre, 16), channel(centre, 8),
                  channel(centre, 0));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(image.pixels.data()), CAIRO_FORMAT_RGB24, image.width,
        image.height, image.width * 4);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_face(cr, font.face());
    cairo_set_font_size(cr, font_size * scale);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, hex, &extents);
    const double text_left = inset + swatch + (g.width - inset - swatch - extents.x_advance) / 2;
    const double baseline = g.side + (g.band - extents.height) / 2 - extents.y_bearing;
    cairo_move_to(cr, text_left, baseline);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_show_text(cr, hex);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
}

} // namespace

// Loaded with FreeType from the file, which spares the first pick
// fontconfig's reading of every font's configuration and cache; the family
// through fontconfig only when the file is missing.
LoupeFont::LoupeFont() {
    FT_Face ft_face = nullptr;
    if (freetype() != nullptr && FT_New_Face(freetype(), notation_font_file, 0, &ft_face) == 0) {
        face_ = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
        static const cairo_user_data_key_t owner{};
        if (cairo_font_face_set_user_data(face_, &owner, ft_face, done_face) ==
            CAIRO_STATUS_SUCCESS)
            return;
        cairo_font_face_destroy(face_);
        FT_Done_Face(ft_face);
    }
    face_ = cairo_toy_font_face_create("DejaVu Sans Mono", CAIRO_FONT_SLANT_NORMAL,
                                       CAIRO_FONT_WEIGHT_NORMAL);
}

LoupeFont::~LoupeFont() {
    cairo_font_face_destroy(face_);
}

int clamp_loupe_zoom(int zoom) {
    return std::clamp(zoom, loupe_min_zoom, loupe_max_zoom);
}

std::optional<std::uint32_t> ScreenPixels::at(int x, int y) const {
    if (x < left || y < top || x >= left + width || y >= top + height)
        return std::nullopt;
    return pixels[static_cast<std::size_t>(y - top) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x - left)];
}

LoupeGeometry loupe_geometry(int zoom, int scale) {
    LoupeGeometry g;
    scale = std::max(scale, 1);
    g.cell = clamp_loupe_zoom(zoom) * scale;
    g.side = square_side * scale;
    g.band = band_height * scale;
    g.origin = (g.side - g.cell) / 2;
    g.reach = (g.origin + g.cell - 1) / g.cell;
    g.width = g.side;
    g.height = g.side + g.band;
    return g;
}

LoupeImage render_loupe(const ScreenPixels& around, int centre_x, int centre_y, int zoom, int scale,
                        const LoupeFont& font) {
    scale = std::max(scale, 1);
    const LoupeGeometry g = loupe_geometry(zoom, scale);
    LoupeImage image;
    image.width = g.width;
    image.height = g.height;
    image.pixels.resize(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height));
    magnify(image, g, around, centre_x, centre_y);
    const std::uint32_t centre = around.at(centre_x, centre_y).value_or(loupe_off_screen);
    if (clamp_loupe_zoom(zoom) >= grid_from_zoom) {
        grid(image, g);
        fill(image, g.origin, g.origin, g.cell, g.cell, centre); // seen whole, no line across
    }
    // The centre pixel boxed white and black, outside its cell, so that the
    // box shows on any colour.
    frame_around(image, g.origin, g.origin, g.cell, g.cell, scale, 0xFFFFFF);
    frame_around(image, g.origin - scale, g.origin - scale, g.cell + 2 * scale, g.cell + 2 * scale,
                 scale, 0x000000);
    // The whole square framed, to stand out from the screen beside it.
    fill(image, 0, 0, g.width, scale, frame_colour);
    fill(image, 0, 0, scale, g.side, frame_colour);
    fill(image, g.width - scale, 0, scale, g.side, frame_colour);
    text_band(image, g, centre, scale, font);
    return image;
}
