// SPDX-License-Identifier: MIT
#pragma once

// The requests the X11 protocol machines (selection transfers, the XDND
// source, the selection owner, the keyboard) send, and the replies they wait for. They
// take events as the xcb structs and act only through this port, so a test
// drives them with synthesised events against a recording fake
// (xcb_port_fake.h) and needs no X server. XcbConnectionPort is the real
// one, over an xcb connection.

#include "platform/x11/port/xkb_owned.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/shm.h>
#include <xcb/xcb.h>

// A GetProperty reply: the value's bytes as read, and how many are left.
struct PropertyReply {
    xcb_atom_t type = XCB_ATOM_NONE; // None: the property does not exist
    std::uint8_t format = 0;
    std::uint32_t bytes_after = 0;
    std::string value;
};

class XcbPort {
public:
    virtual ~XcbPort() = default;

    // One atom per name, in order, in one round trip; None for any refused.
    virtual std::vector<xcb_atom_t> intern_atoms(std::span<const std::string_view> names) = 0;
    // The largest request the server takes, in bytes.
    virtual std::size_t maximum_request_bytes() = 0;

    // An unmapped 1x1 input-only window under parent, override-redirect,
    // reporting event_mask.
    virtual xcb_window_t create_hidden_window(xcb_window_t parent, std::uint32_t event_mask) = 0;
    virtual void destroy_window(xcb_window_t window) = 0;
    virtual void select_events(xcb_window_t window, std::uint32_t event_mask) = 0;

    // `units` 32-bit units from `offset`; nullopt when the server sent an
    // error (the window is gone).
    virtual std::optional<PropertyReply> get_property(bool remove, xcb_window_t window,
                                                      xcb_atom_t property, xcb_atom_t type,
                                                      std::uint32_t offset,
                                                      std::uint32_t units) = 0;
    // count is in units of format bits.
    virtual void change_property(std::uint8_t mode, xcb_window_t window, xcb_atom_t property,
                                 xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                                 const void* data) = 0;
    virtual void delete_property(xcb_window_t window, xcb_atom_t property) = 0;

    virtual void convert_selection(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                                   xcb_atom_t property, xcb_timestamp_t time) = 0;
    virtual void set_selection_owner(xcb_window_t owner, xcb_atom_t selection,
                                     xcb_timestamp_t time) = 0;
    virtual xcb_window_t selection_owner(xcb_atom_t selection) = 0;

    // An event as it goes over the wire: always 32 bytes.
    using WireEvent = std::array<char, 32>;
    // The event to `to`, with mask. Most event structs are shorter than what
    // the server reads: they are padded here.
    template <typename Event>
    void send(xcb_window_t to, std::uint32_t event_mask, const Event& event) {
        static_assert(sizeof(Event) <= sizeof(WireEvent));
        WireEvent wire{};
        std::memcpy(wire.data(), &event, sizeof event);
        send_event(to, event_mask, wire);
    }
    virtual void send_event(xcb_window_t to, std::uint32_t event_mask, const WireEvent& event) = 0;
    // The child of `window` that contains the root position; None when none.
    virtual xcb_window_t child_at(xcb_window_t root, xcb_window_t window, std::int16_t root_x,
                                  std::int16_t root_y) = 0;

    // Frames. The puts return the request's sequence number, which errors
    // and the server's later events are matched against.
    virtual xcb_gcontext_t create_gc(xcb_window_t window) = 0;
    virtual void free_gc(xcb_gcontext_t gc) = 0;
    // Rows of 0xFFRRGGBB words at depth 24, at (0, top).
    virtual unsigned int put_image(xcb_window_t window, xcb_gcontext_t gc, std::uint16_t width,
                                   std::uint16_t rows, std::int16_t top,
                                   std::span<const std::uint8_t> bytes) = 0;
    struct ShmExtension {
        std::uint8_t completion_event = 0; // the ShmCompletion event's code
        std::uint8_t major_opcode = 0;
    };
    // nullopt when the server has no MIT-SHM.
    virtual std::optional<ShmExtension> shm_extension() = 0;
    // Attaches the System V segment, waiting for the answer; 0 when the
    // server cannot (it runs on another machine).
    virtual xcb_shm_seg_t shm_attach(std::uint32_t shmid) = 0;
    virtual void shm_detach(xcb_shm_seg_t segment) = 0;
    // The whole segment's width x height picture at (0, 0), with a
    // ShmCompletion once the server is done reading it.
    virtual unsigned int shm_put_image(xcb_window_t window, xcb_gcontext_t gc, std::uint16_t width,
                                       std::uint16_t height, xcb_shm_seg_t segment) = 0;

    // Grabs for a drag or a screen pick, and the cursor shown meanwhile, a
    // glyph of the server's own cursor font. The grabs that wait for their
    // answer return its status (0xff: no answer).
    virtual std::uint8_t grab_pointer(xcb_window_t window, std::uint16_t event_mask,
                                      xcb_cursor_t cursor, xcb_timestamp_t time) = 0;
    virtual std::uint8_t grab_keyboard(xcb_window_t window, xcb_timestamp_t time) = 0;
    // Without waiting: the answer is let go.
    virtual void grab_keyboard_async(xcb_window_t window, xcb_timestamp_t time) = 0;
    virtual void ungrab_pointer(xcb_timestamp_t time) = 0;
    virtual void ungrab(xcb_timestamp_t time) = 0; // pointer and keyboard
    // checked: the font's opening is waited for, and a server without the
    // cursor font gives XCB_NONE.
    virtual xcb_cursor_t create_font_cursor(std::uint16_t glyph, bool checked) = 0;
    virtual void free_cursor(xcb_cursor_t cursor) = 0;
    // The pixel at a root position: the image's depth and its bytes in the
    // server's image byte order; nullopt when it could not be read.
    struct Pixel {
        std::uint8_t depth = 0;
        std::string bytes;
        bool msb_first = false;
    };
    virtual std::optional<Pixel> pixel_at(xcb_window_t root, std::int16_t x, std::int16_t y) = 0;

    // The pick's loupe. A mapped override-redirect window under root, on
    // top, reporting its exposures; moving it raises it again.
    virtual xcb_window_t create_overlay_window(xcb_window_t root, std::int16_t x, std::int16_t y,
                                               std::uint16_t width, std::uint16_t height) = 0;
    virtual void move_overlay_window(xcb_window_t window, std::int16_t x, std::int16_t y) = 0;
    // A rectangle of the root, which must lie on its screen, as pixels of
    // bits_per_pixel in the server's byte order, rows padded to 32 bits.
    struct Image {
        std::uint8_t depth = 0;
        std::uint8_t bits_per_pixel = 0;
        std::string bytes;
        bool msb_first = false;
    };
    virtual std::optional<Image> image_of(xcb_window_t root, std::int16_t x, std::int16_t y,
                                          std::uint16_t width, std::uint16_t height) = 0;
    struct PointerPosition {
        std::int16_t x = 0;
        std::int16_t y = 0;
    };
    // nullopt when the pointer is on another screen than root's.
    virtual std::optional<PointerPosition> pointer_position(xcb_window_t root) = 0;
    virtual void warp_pointer(xcb_window_t root, std::int16_t x, std::int16_t y) = 0;
    // The desktop cursor theme's cursor of that name (the theme's library
    // is opened at the first call); XCB_NONE when there is none.
    virtual xcb_cursor_t theme_cursor(xcb_window_t root, const char* name) = 0;

    // The keyboard, through XKB. Sets the extension up and selects the core
    // keyboard's changes (a new keyboard, a new keymap); nullopt when the
    // server has no XKB or no core keyboard.
    struct XkbKeyboard {
        std::uint8_t first_event = 0; // the XKB events' code
        std::int32_t device = -1;     // the core keyboard's id
    };
    virtual std::optional<XkbKeyboard> setup_xkb() = 0;
    // The device's keymap as the server holds it, compiled in context, and
    // its state; both empty when it could not be read.
    virtual XkbKeymapState device_keymap(xkb_context& context, std::int32_t device) = 0;

    virtual void flush() = 0;
};

class XcbConnectionPort final : public XcbPort {
public:
    explicit XcbConnectionPort(xcb_connection_t* connection) : connection_(connection) {}

    std::vector<xcb_atom_t> intern_atoms(std::span<const std::string_view> names) override;
    std::size_t maximum_request_bytes() override;
    xcb_window_t create_hidden_window(xcb_window_t parent, std::uint32_t event_mask) override;
    void destroy_window(xcb_window_t window) override;
    void select_events(xcb_window_t window, std::uint32_t event_mask) override;
    std::optional<PropertyReply> get_property(bool remove, xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type, std::uint32_t offset,
                                              std::uint32_t units) override;
    void change_property(std::uint8_t mode, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                         const void* data) override;
    void delete_property(xcb_window_t window, xcb_atom_t property) override;
    void convert_selection(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                           xcb_atom_t property, xcb_timestamp_t time) override;
    void set_selection_owner(xcb_window_t owner, xcb_atom_t selection,
                             xcb_timestamp_t time) override;
    xcb_window_t selection_owner(xcb_atom_t selection) override;
    void send_event(xcb_window_t to, std::uint32_t event_mask, const WireEvent& event) override;
    xcb_window_t child_at(xcb_window_t root, xcb_window_t window, std::int16_t root_x,
                          std::int16_t root_y) override;
    xcb_gcontext_t create_gc(xcb_window_t window) override;
    void free_gc(xcb_gcontext_t gc) override;
    unsigned int put_image(xcb_window_t window, xcb_gcontext_t gc, std::uint16_t width,
                           std::uint16_t rows, std::int16_t top,
                           std::span<const std::uint8_t> bytes) override;
    std::optional<ShmExtension> shm_extension() override;
    xcb_shm_seg_t shm_attach(std::uint32_t shmid) override;
    void shm_detach(xcb_shm_seg_t segment) override;
    unsigned int shm_put_image(xcb_window_t window, xcb_gcontext_t gc, std::uint16_t width,
                               std::uint16_t height, xcb_shm_seg_t segment) override;
    std::uint8_t grab_pointer(xcb_window_t window, std::uint16_t event_mask, xcb_cursor_t cursor,
                              xcb_timestamp_t time) override;
    std::uint8_t grab_keyboard(xcb_window_t window, xcb_timestamp_t time) override;
    void grab_keyboard_async(xcb_window_t window, xcb_timestamp_t time) override;
    void ungrab_pointer(xcb_timestamp_t time) override;
    void ungrab(xcb_timestamp_t time) override;
    xcb_cursor_t create_font_cursor(std::uint16_t glyph, bool checked) override;
    void free_cursor(xcb_cursor_t cursor) override;
    std::optional<Pixel> pixel_at(xcb_window_t root, std::int16_t x, std::int16_t y) override;
    // In xcb_port_loupe.cpp.
    xcb_window_t create_overlay_window(xcb_window_t root, std::int16_t x, std::int16_t y,
                                       std::uint16_t width, std::uint16_t height) override;
    void move_overlay_window(xcb_window_t window, std::int16_t x, std::int16_t y) override;
    std::optional<Image> image_of(xcb_window_t root, std::int16_t x, std::int16_t y,
                                  std::uint16_t width, std::uint16_t height) override;
    std::optional<PointerPosition> pointer_position(xcb_window_t root) override;
    void warp_pointer(xcb_window_t root, std::int16_t x, std::int16_t y) override;
    xcb_cursor_t theme_cursor(xcb_window_t root, const char* name) override;
    // In xcb_port_keyboard.cpp.
    std::optional<XkbKeyboard> setup_xkb() override;
    XkbKeymapState device_keymap(xkb_context& context, std::int32_t device) override;
    void flush() override;

private:
    xcb_connection_t* connection_;
};
