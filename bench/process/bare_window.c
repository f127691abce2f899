// SPDX-License-Identifier: MIT
/* The floor for Swatchwell's start-up: a bare xcb + cairo window of the same size showing
 * the same texts in the same two DejaVu faces (loaded directly through FreeType), drawn
 * into a cairo image surface and put on screen with one PutImage. No toolkit, no layer,
 * no settings: what any window of this kind costs on this machine.
 *
 *   bare_window [SCALE]    (title "Swatchwell floor"; runs until killed)
 *
 * SCALE (a whole number, default 1) draws it that many times larger, as a dense screen does.
 *
 * Build: cc -O2 -o bare_window bare_window.c $(pkg-config --cflags --libs xcb cairo-ft freetype2)
 */
#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>

enum { WIDTH = 281, HEIGHT = 139 };

static void text(cairo_t* cr, cairo_font_face_t* face, double size, double x, double y,
                 const char* s) {
    cairo_set_font_face(cr, face);
    cairo_set_font_size(cr, size);
    cairo_move_to(cr, x, y);
    cairo_show_text(cr, s);
}

static void box(cairo_t* cr, double x, double y, double w, double h, double grey) {
    cairo_set_source_rgb(cr, grey, grey, grey);
    cairo_rectangle(cr, x, y, w, h);
    cairo_fill(cr);
}

static void draw(cairo_surface_t* surface, cairo_font_face_t* plain, cairo_font_face_t* bold,
                 int scale) {
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    box(cr, 0, 0, WIDTH, HEIGHT, 216 / 255.0);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, bold, 11, 12, 18, "RGB  [dez:'216,216,216']  [hex:'D8D8D8']");
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 32; ++col) {
            cairo_set_source_rgb(cr, col / 31.0, row / 7.0, (31 - col) / 31.0);
            cairo_rectangle(cr, 5 + col * 6, 28 + row * 6, 6, 6);
            cairo_fill(cr);
        }
    cairo_set_source_rgb(cr, 0, 0, 0);
    const char* fields[3] = {"R:", "G:", "B:"};
    for (int i = 0; i < 3; ++i) {
        text(cr, plain, 10, 202, 39 + i * 16, fields[i]);
        box(cr, 217, 30 + i * 16, 42, 13, 1.0);
        cairo_set_source_rgb(cr, 0, 0, 0);
        text(cr, plain, 10, 219, 40 + i * 16, "216");
    }
    text(cr, plain, 12, 21, 97, "use 'BeBackgroundGrey' as Filename");
    text(cr, plain, 12, 21, 113, "Hex for Filename");
    text(cr, plain, 12, 21, 129, "Dez for Filename");
    box(cr, 190, 104, 84, 29, 0.9);
    cairo_set_source_rgb(cr, 0, 0, 0);
    text(cr, plain, 12, 199, 123, "Save Color");
    cairo_destroy(cr);
    cairo_surface_flush(surface);
}

static xcb_atom_t intern(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, (uint16_t)strlen(name), name), NULL);
    xcb_atom_t atom = r ? r->atom : XCB_NONE;
    free(r);
    return atom;
}

int main(int argc, char** argv) {
    const int scale = argc > 1 && atoi(argv[1]) > 1 ? atoi(argv[1]) : 1;
    const int width = WIDTH * scale, height = HEIGHT * scale;
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c))
        return 1;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    FT_Library library;
    FT_Face plain_ft, bold_ft;
    if (FT_Init_FreeType(&library) ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 0, &plain_ft) ||
        FT_New_Face(library, "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf", 0, &bold_ft))
        return 1;
    cairo_font_face_t* plain = cairo_ft_font_face_create_for_ft_face(plain_ft, 0);
    cairo_font_face_t* bold = cairo_ft_font_face_create_for_ft_face(bold_ft, 0);

    xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {screen->black_pixel, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, screen->root, 30, 50, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
    const char* title = "Swatchwell floor";
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                        (uint32_t)strlen(title), title);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, intern(c, "_NET_WM_NAME"),
                        intern(c, "UTF8_STRING"), 8, (uint32_t)strlen(title), title);
    xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, window, 0, NULL);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    draw(surface, plain, bold, scale);
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);

    xcb_map_window(c, window);
    for (;;) {
        xcb_put_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, height, 0, 0, 0, 24,
                      (uint32_t)(stride * height), pixels);
        xcb_flush(c);
        xcb_generic_event_t* event;
        do {
            event = xcb_wait_for_event(c);
            if (event == NULL)
                return 0;
            const int expose = (event->response_type & 0x7f) == XCB_EXPOSE;
            free(event);
            if (expose)
                break;
        } while (1);
    }
}
