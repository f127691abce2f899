// SPDX-License-Identifier: MIT
#pragma once

// The window's backing store and the pen views draw with: cairo underneath.
// Coordinates are whole pixels; a rectangle covers its edges.

#include "platform/app/display_backend.h"
#include "platform/interface/font.h"
#include "platform/support/geometry.h"
#include "platform/support/rgb_color.h"

#include <cairo.h>
#include <memory>
#include <vector>

// The size and options every text is drawn and measured with.
void set_text_options(cairo_t* cr, double size);

// A frame of it shows its very pixels (no copy); drawing while a frame still
// shows them goes on in a copy, so a frame never changes.
class BackingStore {
public:
    BackingStore(int32 width, int32 height);
    ~BackingStore();
    BackingStore(const BackingStore&) = delete;
    BackingStore& operator=(const BackingStore&) = delete;

    int32 width() const { return width_; }
    int32 height() const { return height_; }
    // To draw into: made the store's alone first.
    cairo_surface_t* surface();
    std::shared_ptr<DisplayFrame> snapshot();

private:
    struct Pixels;
    void own_pixels();

    int32 width_;
    int32 height_;
    std::shared_ptr<Pixels> pixels_;
    cairo_surface_t* surface_ = nullptr;
    bool opaque_ = false; // every word 0xFF…, nothing drawn since
};

// Draws with opaque colours: alpha is never used. Coordinates are a view's
// own; enter_view() places and clips them.
class ViewPainter {
public:
    // Draws into the backing store at a whole-number scale, within clip
    // (window units, whole pixels, edges included).
    ViewPainter(cairo_t* context, BackingStore& target, int32 scale, BRect clip);

    // What follows draws in a view whose left top is at origin, clipped to
    // visible and to every enclosing view (both in window units).
    void enter_view(BRect visible, BPoint origin);
    void leave_view();

    void set_colour(rgb_color colour);
    void fill_rect(BRect rect);
    void stroke_rect(BRect rect);
    void stroke_line(BPoint start, BPoint end);
    void draw_text(const BFont& font, const char* text, BPoint baseline);

private:
    struct Place {
        BPoint origin;
        BRect clip; // window units
    };
    bool fill_directly(BRect rect);

    cairo_t* cr_;
    BackingStore& target_;
    int32 scale_;
    Place place_;
    std::vector<Place> enclosing_;
    uint32 pixel_ = 0xff000000u;
};

float text_width(const BFont& font, const char* text);
void font_extents(const BFont& font, float* ascent, float* descent);
