#pragma once

// The window's backing store and the pen views draw with: cairo underneath.
// Coordinates are whole pixels; a rectangle covers its edges.

#include "platform/app/display_backend.h"
#include "platform/interface/font.h"
#include "platform/support/geometry.h"
#include "platform/support/rgb_color.h"

#include <cairo.h>
#include <memory>

class BackingStore {
public:
    BackingStore(int32 width, int32 height);
    ~BackingStore();
    BackingStore(const BackingStore&) = delete;
    BackingStore& operator=(const BackingStore&) = delete;

    int32 width() const { return width_; }
    int32 height() const { return height_; }
    cairo_surface_t* surface() const { return surface_; }
    std::shared_ptr<DisplayFrame> snapshot() const;

private:
    int32 width_;
    int32 height_;
    cairo_surface_t* surface_;
};

// Draws with opaque colours: alpha is never used.
class ViewPainter {
public:
    explicit ViewPainter(cairo_t* context) : cr_(context) {}

    cairo_t* context() const { return cr_; }
    void set_colour(rgb_color colour);
    void fill_rect(BRect rect);
    void stroke_rect(BRect rect);
    void stroke_line(BPoint start, BPoint end);
    void draw_text(const BFont& font, const char* text, BPoint baseline);

private:
    cairo_t* cr_;
};

float text_width(const BFont& font, const char* text);
void font_extents(const BFont& font, float* ascent, float* descent);
