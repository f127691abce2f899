// SPDX-License-Identifier: MIT
// Rectangles the painter writes straight into the backing store must come
// out exactly as cairo draws them (no antialiasing, edges included, clipped
// by every enclosing view), at every scale.

#include "platform/interface/painter.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <fstream>
#include <ft2build.h>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>
#include <string>
#include FT_FREETYPE_H

namespace {

// Draws each case twice on white, once through ViewPainter into a BackingStore and once through
// plain cairo calls into a reference surface, then looks for the first pixel that differs. The
// test clears both surfaces before every case, so no case sees what an earlier one drew. Both
// paths must use the same colour, clips and scale, or they would differ for reasons that have
// nothing to do with the fill.
constexpr int32 units_wide = 40;
constexpr int32 units_high = 30;

// Both fields stay in window units at every depth: the second nested view sits at (10, 8) of the
// window, not of the first view.
struct Nest {
    BRect visible; // window units
    BPoint origin; // window units
};

struct FillCase {
    const char* what;
    BRect window_clip;
    std::vector<Nest> views;
    BRect rect; // the innermost view's units
};

// The same drawing through cairo alone, as every fill was drawn before.
void cairo_reference(cairo_surface_t* surface, int32 scale, const FillCase& c) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    const BRect& w = c.window_clip;
    // The right and bottom edges belong to the rectangle, hence the + 1: BRect(10, 10, 20, 15)
    // covers 11 by 6 units.
    cairo_rectangle(cr, w.left, w.top, w.Width() + 1, w.Height() + 1);
    cairo_clip(cr);
    for (const Nest& view : c.views) {
        const BRect& v = view.visible;
        cairo_rectangle(cr, v.left, v.top, v.Width() + 1, v.Height() + 1);
        // Each clip intersects the ones before it. Across, the nested case leaves 10 to 30: the
        // last view's left edge and the window clip's right.
        cairo_clip(cr);
    }
    // Only the innermost origin counts, as origins are in window units; adding up the nested ones
    // would give (12, 10) instead of (10, 8). It comes after the clips, which must not move with
    // it.
    if (!c.views.empty())
        cairo_translate(cr, c.views.back().origin.x, c.views.back().origin.y);
    cairo_set_source_rgb(cr, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
    const BRect& r = c.rect;
    // Edges are floored before the + 1, so 2.6 to 9.9 becomes 2 to 9, 8 units wide.
    cairo_rectangle(cr, std::floor(r.left), std::floor(r.top),
                    std::floor(r.right) - std::floor(r.left) + 1,
                    std::floor(r.bottom) - std::floor(r.top) + 1);
    cairo_fill(cr);
    cairo_destroy(cr);
    // The pixels are read from memory later, so cairo must finish its pending drawing first.
    cairo_surface_flush(surface);
}

void painter_fill(BackingStore& store, int32 scale, const FillCase& c) {
    cairo_t* cr = cairo_create(store.surface());
    ViewPainter painter(cr, store, scale, c.window_clip);
    for (const Nest& view : c.views)
        painter.enter_view(view.visible, view.origin);
    painter.set_colour(rgb_color{0x12, 0x34, 0x56, 255});
    painter.fill_rect(c.rect);
    for (std::size_t i = 0; i < c.views.size(); ++i)
        painter.leave_view();
    cairo_destroy(cr);
    cairo_surface_flush(store.surface());
}

void clear(cairo_surface_t* surface) {
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

// The first pixel that differs, or empty.
std::string first_difference(cairo_surface_t* a, cairo_surface_t* b) {
    const int width = cairo_image_surface_get_width(a);
    const int height = cairo_image_surface_get_height(a);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto at = [&](cairo_surface_t* s) {
                const auto* row = reinterpret_cast<const uint32*>(
                    cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s));
                // RGB24 leaves the top byte unused, so only the three colour bytes are compared.
                return row[x] & 0xffffffu;
            };
            // The position is in surface pixels: (13, 7) at scale 3 lies in unit (4, 2).
            if (at(a) != at(b))
                return "(" + std::to_string(x) + ", " + std::to_string(y) + ")";
        }
    return {};
}

TEST(ViewPainter, SolidRectanglesMatchCairoPixelForPixel) {
    const BRect all(0, 0, units_wide - 1, units_high - 1);
    // The 1e10 cases lie beyond the int32 range, where converting a float straight to an integer
    // is undefined.
    const FillCase cases[] = {
        {"inside the window", all, {}, BRect(3, 4, 10, 12)},
        {"one pixel", all, {}, BRect(5, 5, 5, 5)},
        {"fractional edges", all, {}, BRect(2.6f, 3.2f, 9.9f, 7.5f)},
        {"past every window edge", all, {}, BRect(-5, -5, 100, 100)},
        {"clipped by the window's dirty area", BRect(10, 10, 20, 15), {}, BRect(0, 0, 39, 29)},
        {"in a view, moved to its place",
         all,
         {{BRect(5, 6, 25, 20), BPoint(5, 6)}},
         BRect(0, 0, 4, 4)},
        {"in a view, cut at its edges",
         all,
         {{BRect(5, 6, 25, 20), BPoint(5, 6)}},
         BRect(-3, -3, 40, 40)},
        {"nested views, each clipping",
         BRect(0, 0, 30, 29),
         {{BRect(2, 2, 35, 25), BPoint(2, 2)}, {BRect(10, 8, 39, 29), BPoint(10, 8)}},
         BRect(-20, -20, 50, 50)},
        {"a view that starts between pixels",
         all,
         {{BRect(4.5f, 4, 20, 20), BPoint(4.5f, 4)}},
         BRect(0, 0, 6, 6)},
        {"outside everything", BRect(0, 0, 5, 5), {}, BRect(10, 10, 12, 12)},
        {"far beyond any integer", all, {}, BRect(1e10f, 1e10f, 2e10f, 2e10f)},
        {"reaching from far away", all, {}, BRect(-1e10f, 2, 1e10f, 3)},
    };
    for (const int32 scale : {1, 2, 3}) {
        BackingStore painted(units_wide * scale, units_high * scale);
        cairo_surface_t* reference =
            cairo_image_surface_create(CAIRO_FORMAT_RGB24, units_wide * scale, units_high * scale);
        for (const FillCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + ", scale " + std::to_string(scale));
            clear(painted.surface());
            clear(reference);
            painter_fill(painted, scale, c);
            cairo_reference(reference, scale, c);
            // EXPECT lets the remaining cases run after a mismatch, and the reference surface
            // still gets destroyed.
            EXPECT_EQ(first_difference(painted.surface(), reference), "");
        }
        cairo_surface_destroy(reference);
    }
}

// A frame shows the store's own pixels: what is drawn while it lives goes
// into a copy and never reaches it; once it is gone the store draws in place.
TEST(BackingStore, FramesShowItsPixelsAndNeverChange) {
    BackingStore store(4, 3);
    // Written straight in, the unused byte left 0 as cairo may leave it.
    const auto fill = [&store](uint32 rgb) {
        cairo_surface_t* surface = store.surface();
        cairo_surface_flush(surface);
        auto* words = reinterpret_cast<uint32*>(cairo_image_surface_get_data(surface));
        std::fill(words, words + 12, rgb);
        cairo_surface_mark_dirty(surface);
    };
    fill(0xffffff);
    std::shared_ptr<DisplayFrame> white = store.snapshot();
    const std::vector<uint32>& shown = white->words();
    ASSERT_EQ(shown.size(), 12u);
    EXPECT_EQ(shown, std::vector<uint32>(12, 0xffffffffu));
    // Shown again without drawing: the same words.
    EXPECT_EQ(&store.snapshot()->words(), &shown);

    fill(0);
    EXPECT_EQ(white->words(), std::vector<uint32>(12, 0xffffffffu));
    std::shared_ptr<DisplayFrame> black = store.snapshot();
    EXPECT_EQ(black->words(), std::vector<uint32>(12, 0xff000000u));
    EXPECT_NE(&black->words(), &shown);

    const uint32* black_words = black->words().data();
    black.reset();
    fill(0xffffff);
    std::shared_ptr<DisplayFrame> again = store.snapshot();
    EXPECT_EQ(again->words().data(), black_words);
    EXPECT_EQ(again->words(), std::vector<uint32>(12, 0xffffffffu));
}

} // namespace

namespace {

bool dejavu_mapped() {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find("/dejavu/") != std::string::npos)
            return true;
    return false;
}

// The same text through a face FreeType opens the usual way (mapped). cairo
// owns the face: it keeps fonts past their last use and knows them by their
// FT_Face, so one freed early could stand in for the next made at its place.
cairo_surface_t* reference_text(const char* file, const BFont& font, const std::string& text,
                                int32 scale, int width, int height) {
    static FT_Library library = nullptr;
    FT_Face ft_face = nullptr;
    if ((library == nullptr && FT_Init_FreeType(&library) != 0) ||
        FT_New_Face(library, file, 0, &ft_face) != 0)
        return nullptr;
    cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
    static const cairo_user_data_key_t owner{};
    cairo_font_face_set_user_data(face, &owner, ft_face,
                                  [](void* done) { FT_Done_Face(static_cast<FT_Face>(done)); });
    cairo_surface_t* reference = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    clear(reference);
    cairo_t* cr = cairo_create(reference);
    cairo_scale(cr, scale, scale);
    cairo_set_font_face(cr, face);
    set_text_options(cr, font.Size());
    cairo_set_source_rgb(cr, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0);
    cairo_move_to(cr, 3, 20);
    cairo_show_text(cr, text.c_str());
    cairo_destroy(cr);
    cairo_surface_flush(reference);
    cairo_font_face_destroy(face);
    return reference;
}

int inked_pixels(cairo_surface_t* surface) {
    int inked = 0;
    for (int y = 0; y < cairo_image_surface_get_height(surface); ++y) {
        const auto* row = reinterpret_cast<const uint32*>(
            cairo_image_surface_get_data(surface) + y * cairo_image_surface_get_stride(surface));
        for (int x = 0; x < cairo_image_surface_get_width(surface); ++x)
            inked += (row[x] & 0xffffffu) != 0xffffffu;
    }
    return inked;
}

} // namespace

// The faces are read from their files as FreeType asks, not mapped (nor
// found through fontconfig, which maps them), and draw the very pixels a
// face opened the usual way draws: every printable character, so that the
// glyphs come from all over each file.
TEST(ViewPainter, TextFromTheFontFilesWithoutMappingThem) {
    struct Face {
        const BFont* font;
        const char* file;
    };
    const Face faces[] = {{be_plain_font, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"},
                          {be_bold_font, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"}};
    for (const Face& face : faces)
        if (!std::ifstream(face.file))
            GTEST_SKIP() << face.file << " is not installed";
    std::string text;
    for (char c = ' '; c <= '~'; ++c)
        text += c;
    constexpr int32 scale = 2;
    constexpr int32 units = 1200;
    std::vector<std::unique_ptr<BackingStore>> stores;
    for (const Face& face : faces) {
        stores.push_back(std::make_unique<BackingStore>(units * scale, units_high * scale));
        BackingStore& store = *stores.back();
        clear(store.surface());
        cairo_t* cr = cairo_create(store.surface());
        {
            ViewPainter painter(cr, store, scale, BRect(0, 0, units - 1, units_high - 1));
            painter.set_colour(rgb_color{0x12, 0x34, 0x56, 255});
            painter.draw_text(*face.font, text.c_str(), BPoint(3, 20));
        }
        cairo_destroy(cr);
        cairo_surface_flush(store.surface());
    }
    EXPECT_FALSE(dejavu_mapped());

    for (std::size_t i = 0; i < std::size(faces); ++i) {
        SCOPED_TRACE(faces[i].file);
        BackingStore& store = *stores[i];
        cairo_surface_t* reference = reference_text(faces[i].file, *faces[i].font, text, scale,
                                                    store.width(), store.height());
        ASSERT_NE(reference, nullptr);
        EXPECT_EQ(first_difference(store.surface(), reference), "");
        EXPECT_GT(inked_pixels(reference), 1000);
        cairo_surface_destroy(reference);
    }
}
