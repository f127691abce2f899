// SPDX-License-Identifier: MIT
#include "platform/x11/port/xcb_port.h"

#include "platform/x11/port/atom_batch.h"

#include <cstdlib>
#include <xcb/shm.h>

// Turns the port's calls into xcb requests on one connection, which this class uses but does not
// close. Methods that return nothing only queue a request: it leaves with flush(), with a later
// call that waits, or when xcb's buffer fills, and its error arrives later among the events. Those
// that need an answer block for the reply and pass no place for an error, so a refused request and
// a broken connection both show as a null reply. Replies are malloc'ed and freed here once their
// contents are copied. New ids are made on the client's side, so they are known before the server
// has seen the request.
std::vector<xcb_atom_t> XcbConnectionPort::intern_atoms(std::span<const std::string_view> names) {
    return ::intern_atoms(connection_, names);
}

// xcb counts in 4-byte units, so 65535 becomes 262140 bytes; widening first keeps the product from
// wrapping at 32 bits where size_t is 64. A broken connection gives 0.
std::size_t XcbConnectionPort::maximum_request_bytes() {
    return std::size_t{xcb_get_maximum_request_length(connection_)} * 4;
}

xcb_window_t XcbConnectionPort::create_hidden_window(xcb_window_t parent,
                                                     std::uint32_t event_mask) {
    const xcb_window_t window = xcb_generate_id(connection_);
    // Values must follow the order of their mask bits, lowest first: override-redirect, then the
    // event mask.
    const std::uint32_t values[] = {1, event_mask};
    // An input-only window must have depth 0 and border width 0, or the server refuses it.
    xcb_create_window(connection_, 0, window, parent, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    return window;
}

void XcbConnectionPort::destroy_window(xcb_window_t window) {
    xcb_destroy_window(connection_, window);
}

// Replaces this client's whole mask on the window, so bits selected earlier must be passed again
// to be kept.
void XcbConnectionPort::select_events(xcb_window_t window, std::uint32_t event_mask) {
    xcb_change_window_attributes(connection_, window, XCB_CW_EVENT_MASK, &event_mask);
}

// With remove set, the server deletes the property only if the type matches and nothing is left
// after the part read. Of 10 bytes, offset 0 and 2 units give 8 with bytes_after 2, and the
// property stays; offset 2 then gives the last 2 and deletes it.
std::optional<PropertyReply> XcbConnectionPort::get_property(bool remove, xcb_window_t window,
                                                             xcb_atom_t property, xcb_atom_t type,
                                                             std::uint32_t offset,
                                                             std::uint32_t units) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, remove ? 1 : 0, window, property, type, offset, units),
        nullptr);
    if (reply == nullptr)
        return std::nullopt;
    PropertyReply out;
    out.type = reply->type;
    out.format = reply->format;
    out.bytes_after = reply->bytes_after;
    // Counted in bytes whatever the format, and 0 for a missing property, which leaves the value
    // empty.
    const int length = xcb_get_property_value_length(reply);
    if (length > 0)
        out.value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(length));
    std::free(reply);
    return out;
}

// For format 32, data holds 4-byte items, so count 3 reads 12 bytes.
void XcbConnectionPort::change_property(std::uint8_t mode, xcb_window_t window, xcb_atom_t property,
                                        xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                                        const void* data) {
    xcb_change_property(connection_, mode, window, property, type, format, count, data);
}

void XcbConnectionPort::delete_property(xcb_window_t window, xcb_atom_t property) {
    xcb_delete_property(connection_, window, property);
}

void XcbConnectionPort::convert_selection(xcb_window_t requestor, xcb_atom_t selection,
                                          xcb_atom_t target, xcb_atom_t property,
                                          xcb_timestamp_t time) {
    xcb_convert_selection(connection_, requestor, selection, target, property, time);
}

// The server silently ignores a time older than the selection's last change or later than its own
// clock; selection_owner() tells whether the claim took.
void XcbConnectionPort::set_selection_owner(xcb_window_t owner, xcb_atom_t selection,
                                            xcb_timestamp_t time) {
    xcb_set_selection_owner(connection_, owner, selection, time);
}

// None stands both for a selection without an owner and for a failed request.
xcb_window_t XcbConnectionPort::selection_owner(xcb_atom_t selection) {
    xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
        connection_, xcb_get_selection_owner(connection_, selection), nullptr);
    const xcb_window_t owner = reply != nullptr ? reply->owner : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return owner;
}

// With an event mask of 0 the event goes to the client that created the window.
void XcbConnectionPort::send_event(xcb_window_t to, std::uint32_t event_mask,
                                   const WireEvent& event) {
    xcb_send_event(connection_, 0, to, event_mask, event.data());
}

xcb_window_t XcbConnectionPort::child_at(xcb_window_t root, xcb_window_t window,
                                         std::int16_t root_x, std::int16_t root_y) {
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        connection_, xcb_translate_coordinates(connection_, root, window, root_x, root_y), nullptr);
    const xcb_window_t child = reply != nullptr ? reply->child : xcb_window_t{XCB_WINDOW_NONE};
    std::free(reply);
    return child;
}

void XcbConnectionPort::flush() {
    xcb_flush(connection_);
}

xcb_gcontext_t XcbConnectionPort::create_gc(xcb_window_t window) {
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    // On by default in a new context; off, copies through it queue no GraphicsExpose or NoExpose
    // events.
    const std::uint32_t no_exposures = 0;
    xcb_create_gc(connection_, gc, window, XCB_GC_GRAPHICS_EXPOSURES, &no_exposures);
    return gc;
}

void XcbConnectionPort::free_gc(xcb_gcontext_t gc) {
    xcb_free_gc(connection_, gc);
}

// The window must be of depth 24 too, and the request must fit in maximum_request_bytes(), so a
// tall picture is sent in bands, each with its own top.
unsigned int XcbConnectionPort::put_image(xcb_window_t window, xcb_gcontext_t gc,
                                          std::uint16_t width, std::uint16_t rows, std::int16_t top,
                                          std::span<const std::uint8_t> bytes) {
    return xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, width, rows, 0, top, 0,
                         24, static_cast<std::uint32_t>(bytes.size()), bytes.data())
        .sequence;
}

std::optional<XcbPort::ShmExtension> XcbConnectionPort::shm_extension() {
    // xcb caches this answer and owns it, so it must not be freed.
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection_, &xcb_shm_id);
    if (extension == nullptr || !extension->present)
        return std::nullopt;
    // Event codes are handed out by the server at run time, hence the base plus the extension's
    // own number.
    return ShmExtension{static_cast<std::uint8_t>(extension->first_event + XCB_SHM_COMPLETION),
                        extension->major_opcode};
}

// Call only after shm_extension() has found the extension: xcb shuts the connection down on a
// request for one the server lacks.
xcb_shm_seg_t XcbConnectionPort::shm_attach(std::uint32_t shmid) {
    const xcb_shm_seg_t segment = xcb_generate_id(connection_);
    // The checked form hands the error over here, keeping it out of the event queue.
    xcb_generic_error_t* error =
        xcb_request_check(connection_, xcb_shm_attach_checked(connection_, segment, shmid, 0));
    if (error != nullptr) {
        std::free(error);
        return 0;
    }
    return segment;
}

void XcbConnectionPort::shm_detach(xcb_shm_seg_t segment) {
    xcb_shm_detach(connection_, segment);
}

// The segment must not be redrawn before its completion event, as the server may still be reading
// it.
unsigned int XcbConnectionPort::shm_put_image(xcb_window_t window, xcb_gcontext_t gc,
                                              std::uint16_t width, std::uint16_t height,
                                              xcb_shm_seg_t segment) {
    return xcb_shm_put_image(connection_, window, gc, width, height, 0, 0, width, height, 0, 0, 24,
                             XCB_IMAGE_FORMAT_Z_PIXMAP, 1, segment, 0)
        .sequence;
}

std::uint8_t XcbConnectionPort::grab_pointer(xcb_window_t window, std::uint16_t event_mask,
                                             xcb_cursor_t cursor, xcb_timestamp_t time) {
    xcb_grab_pointer_reply_t* reply = xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(connection_, 0, window, event_mask, XCB_GRAB_MODE_ASYNC,
                         XCB_GRAB_MODE_ASYNC, XCB_WINDOW_NONE, cursor, time),
        nullptr);
    // Lies outside the protocol's grab statuses, where 0 is success.
    const std::uint8_t status = reply != nullptr ? reply->status : 0xff;
    std::free(reply);
    return status;
}

std::uint8_t XcbConnectionPort::grab_keyboard(xcb_window_t window, xcb_timestamp_t time) {
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        connection_,
        xcb_grab_keyboard(connection_, 0, window, time, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
        nullptr);
    const std::uint8_t status = reply != nullptr ? reply->status : 0xff;
    std::free(reply);
    return status;
}

void XcbConnectionPort::grab_keyboard_async(xcb_window_t window, xcb_timestamp_t time) {
    // A reply never asked for would stay in the connection's queue for good.
    xcb_discard_reply(connection_, xcb_grab_keyboard(connection_, 0, window, time,
                                                     XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)
                                       .sequence);
}

void XcbConnectionPort::ungrab_pointer(xcb_timestamp_t time) {
    xcb_ungrab_pointer(connection_, time);
}

void XcbConnectionPort::ungrab(xcb_timestamp_t time) {
    xcb_ungrab_pointer(connection_, time);
    xcb_ungrab_keyboard(connection_, time);
}

// Unchecked, a missing font still gives a non-zero id, but one that names no cursor, and the
// errors come later as events.
xcb_cursor_t XcbConnectionPort::create_font_cursor(std::uint16_t glyph, bool checked) {
    const xcb_font_t font = xcb_generate_id(connection_);
    const char name[] = "cursor";
    if (checked) {
        // The length leaves out the terminating null: 6 for "cursor".
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_open_font_checked(connection_, font, sizeof name - 1, name));
        if (error != nullptr) {
            std::free(error);
            return XCB_NONE;
        }
    } else {
        xcb_open_font(connection_, font, sizeof name - 1, name);
    }
    const xcb_cursor_t cursor = xcb_generate_id(connection_);
    // In the cursor font each shape is followed by its mask: glyph 34 is masked by 35. The colours
    // are black on white.
    xcb_create_glyph_cursor(connection_, cursor, font, font, glyph, glyph + 1, 0, 0, 0, 0xffff,
                            0xffff, 0xffff);
    // The cursor does not need the font once it is made.
    xcb_close_font(connection_, font);
    return cursor;
}

void XcbConnectionPort::free_cursor(xcb_cursor_t cursor) {
    xcb_free_cursor(connection_, cursor);
}

// Fails, for one, when the position lies outside the root.
std::optional<XcbPort::Pixel> XcbConnectionPort::pixel_at(xcb_window_t root, std::int16_t x,
                                                          std::int16_t y) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u),
        nullptr);
    if (image == nullptr)
        return std::nullopt;
    Pixel pixel;
    pixel.depth = image->depth;
    const int length = xcb_get_image_data_length(image);
    if (length > 0)
        pixel.bytes.assign(reinterpret_cast<const char*>(xcb_get_image_data(image)),
                           static_cast<std::size_t>(length));
    pixel.msb_first = xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::free(image);
    return pixel;
}
