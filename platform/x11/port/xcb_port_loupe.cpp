// SPDX-License-Identifier: MIT
// The screen pick's requests beyond the grabs: the loupe's window, what it
// shows, the pointer moved by keys, and the theme's crosshair.
#include "platform/x11/port/xcb_port.h"

#include <cstdlib>
#include <xcb/xcb_cursor.h>

// Sends the overlay, pointer and cursor requests straight to xcb on the shared connection_.
// Creating, moving and warping only queue requests: nothing here flushes them or checks for an
// error, so a returned window id does not prove that the server made the window. Reading pixels
// and the pointer position each wait for a reply, which is freed here, and a failure comes back as
// an empty optional.
xcb_window_t XcbConnectionPort::create_overlay_window(xcb_window_t root, std::int16_t x,
                                                      std::int16_t y, std::uint16_t width,
                                                      std::uint16_t height) {
    const xcb_window_t window = xcb_generate_id(connection_);
    // No background: the first frame follows at once, and a cleared square
    // before it would only flash.
    const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 1, XCB_EVENT_MASK_EXPOSURE};
    // The values must stand in the order of the mask's bits: back pixmap, override-redirect, event
    // mask. Override-redirect keeps the window manager from placing or framing the window.
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, root, x, y, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT,
                      XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    xcb_map_window(connection_, window);
    return window;
}

void XcbConnectionPort::move_overlay_window(xcb_window_t window, std::int16_t x, std::int16_t y) {
    // A negative coordinate is sign-extended and the server reads the low 16 bits back as signed:
    // -5 travels as 0xFFFFFFFB and arrives as -5.
    const std::uint32_t values[] = {static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y),
                                    XCB_STACK_MODE_ABOVE};
    xcb_configure_window(connection_, window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y | XCB_CONFIG_WINDOW_STACK_MODE,
                         values);
}

std::optional<XcbPort::Image> XcbConnectionPort::image_of(xcb_window_t root, std::int16_t x,
                                                          std::int16_t y, std::uint16_t width,
                                                          std::uint16_t height) {
    // The server refuses a rectangle that reaches outside the root, which shows here as a null
    // reply.
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        connection_,
        xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, width, height, ~0u),
        nullptr);
    if (reply == nullptr)
        return std::nullopt;
    Image image;
    image.depth = reply->depth;
    const xcb_setup_t* setup = xcb_get_setup(connection_);
    // Depth does not give the storage size: pixels of depth 24 commonly take 32 bits. The server's
    // format list tells which size goes with this depth.
    for (xcb_format_iterator_t f = xcb_setup_pixmap_formats_iterator(setup); f.rem > 0;
         xcb_format_next(&f))
        if (f.data->depth == reply->depth)
            image.bits_per_pixel = f.data->bits_per_pixel;
    const int length = xcb_get_image_data_length(reply);
    if (length > 0)
        image.bytes.assign(reinterpret_cast<const char*>(xcb_get_image_data(reply)),
                           static_cast<std::size_t>(length));
    image.msb_first = setup->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::free(reply);
    return image;
}

std::optional<XcbPort::PointerPosition> XcbConnectionPort::pointer_position(xcb_window_t root) {
    xcb_query_pointer_reply_t* reply =
        xcb_query_pointer_reply(connection_, xcb_query_pointer(connection_, root), nullptr);
    std::optional<PointerPosition> position;
    // With the pointer on another screen, root_x and root_y belong to that screen's root, so no
    // position is given.
    if (reply != nullptr && reply->same_screen)
        position = PointerPosition{reply->root_x, reply->root_y};
    std::free(reply);
    return position;
}

void XcbConnectionPort::warp_pointer(xcb_window_t root, std::int16_t x, std::int16_t y) {
    xcb_warp_pointer(connection_, XCB_WINDOW_NONE, root, 0, 0, 0, 0, x, y);
}

xcb_cursor_t XcbConnectionPort::theme_cursor(xcb_window_t root, const char* name) {
    const xcb_screen_t* screen = nullptr;
    // The cursor library wants the screen's record, not just its root id, so the record is looked
    // up by root.
    for (xcb_screen_iterator_t s = xcb_setup_roots_iterator(xcb_get_setup(connection_)); s.rem > 0;
         xcb_screen_next(&s))
        if (s.data->root == root)
            screen = s.data;
    xcb_cursor_context_t* context = nullptr;
    if (screen == nullptr ||
        xcb_cursor_context_new(connection_, const_cast<xcb_screen_t*>(screen), &context) < 0)
        return XCB_NONE;
    // The cursor outlives the context it was loaded through, so the context can go at once.
    const xcb_cursor_t cursor = xcb_cursor_load_cursor(context, name);
    xcb_cursor_context_free(context);
    return cursor;
}
