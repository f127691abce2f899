// SPDX-License-Identifier: MIT
#include "platform/x11/screen_picker.h"

#include "platform/app/app_defs.h"
#include "platform/x11/key_bytes.h"
#include "platform/x11/x11_keyboard.h"

#include <cstdlib>
#include <cstring>

namespace {

// The core cursor font's crosshair and its mask (X11/cursorfont.h: 34).
constexpr uint16_t crosshair_glyph = 34;

std::string refusal(uint8_t status, const char* what) {
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
        return std::string("the ") + what + " is held by another program";
    case XCB_GRAB_STATUS_FROZEN:
        return std::string("the ") + what + " is frozen by another program";
    case XCB_GRAB_STATUS_NOT_VIEWABLE:
        return "the screen cannot be shown to us";
    default:
        return std::string("the display refused us the ") + what;
    }
}

} // namespace

ScreenPicker::ScreenPicker(xcb_connection_t* connection, xcb_window_t root, X11Keyboard* keyboard)
    : connection_(connection), root_(root), keyboard_(keyboard) {}

ScreenPicker::~ScreenPicker() {
    if (active_)
        release();
    if (crosshair_ != XCB_NONE)
        xcb_free_cursor(connection_, crosshair_);
}

ScreenPickResult ScreenPicker::start() {
    if (!tried_cursor_) {
        tried_cursor_ = true;
        // A server without the cursor font still picks, with its own arrow.
        const xcb_font_t font = xcb_generate_id(connection_);
        const char name[] = "cursor";
        xcb_generic_error_t* error = xcb_request_check(
            connection_, xcb_open_font_checked(connection_, font, sizeof name - 1, name));
        if (error == nullptr) {
            crosshair_ = xcb_generate_id(connection_);
            xcb_create_glyph_cursor(connection_, crosshair_, font, font, crosshair_glyph,
                                    crosshair_glyph + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff);
            xcb_close_font(connection_, font);
        }
        std::free(error);
    }
    ScreenPickResult result;
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        connection_,
        xcb_grab_pointer(
            connection_, 0, root_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, crosshair_, XCB_CURRENT_TIME),
        nullptr);
    const uint8_t pointer_status = pointer != nullptr ? pointer->status : 0xff;
    std::free(pointer);
    if (pointer_status != XCB_GRAB_STATUS_SUCCESS) {
        result.reason = refusal(pointer_status, "pointer");
        return result;
    }
    xcb_grab_keyboard_reply_t* keyboard =
        xcb_grab_keyboard_reply(connection_,
                                xcb_grab_keyboard(connection_, 0, root_, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const uint8_t keyboard_status = keyboard != nullptr ? keyboard->status : 0xff;
    std::free(keyboard);
    if (keyboard_status != XCB_GRAB_STATUS_SUCCESS) {
        xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
        result.reason = refusal(keyboard_status, "keyboard");
        return result;
    }
    active_ = true;
    ending_.reset();
    result.status = B_OK;
    return result;
}

void ScreenPicker::release() {
    xcb_ungrab_keyboard(connection_, XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_, XCB_CURRENT_TIME);
    active_ = false;
    ending_.reset();
}

void ScreenPicker::abandon() {
    if (active_)
        release();
}

std::optional<rgb_color> ScreenPicker::pixel_at(xcb_window_t root, int16_t x, int16_t y) {
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, root, x, y, 1, 1, ~0u),
        nullptr);
    if (image == nullptr)
        return std::nullopt;
    std::optional<rgb_color> colour;
    const int length = xcb_get_image_data_length(image);
    const uint8_t* data = xcb_get_image_data(image);
    if (length >= 4 && image->depth >= 24) {
        // 0x??RRGGBB in the server's byte order.
        const bool msb_first =
            xcb_get_setup(connection_)->image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
        uint32_t pixel = 0;
        for (int i = 0; i < 4; ++i)
            pixel |= uint32_t{data[msb_first ? i : 3 - i]} << (8 * (3 - i));
        colour = rgb_color{static_cast<uint8>(pixel >> 16), static_cast<uint8>(pixel >> 8),
                           static_cast<uint8>(pixel), 255};
    }
    std::free(image);
    return colour;
}

bool ScreenPicker::handle_event(const xcb_generic_event_t* event,
                                std::optional<ScreenPickResult>* done) {
    if (!active_)
        return false;
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_button_press_event_t*>(event);
        if (ending_)
            return true;
        ScreenPickResult result;
        if (press.detail == 1) {
            // The grab is on our screen's root, but the click may be on
            // another screen of the display: its coordinates are on the root
            // it happened on.
            const std::optional<rgb_color> colour =
                pixel_at(press.root, press.root_x, press.root_y);
            result.status = colour ? B_OK : B_ERROR;
            if (colour)
                result.colour = *colour;
            else
                result.reason = "the screen could not be read there";
        } else if (press.detail == 3) {
            result.status = B_CANCELED;
        } else {
            return true; // the wheel and the middle button pick nothing
        }
        ending_ = result;
        ending_button_ = press.detail;
        return true;
    }
    case XCB_BUTTON_RELEASE: {
        const auto& release_event = *reinterpret_cast<const xcb_button_release_event_t*>(event);
        if (ending_ && release_event.detail == ending_button_) {
            *done = std::move(ending_);
            release();
        }
        return true;
    }
    case XCB_KEY_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (const std::optional<BMessage> key = keyboard_->key_press(press)) {
            if (is_escape(*key)) {
                ScreenPickResult cancelled;
                cancelled.status = B_CANCELED;
                *done = cancelled;
                release();
            }
        }
        return true;
    }
    case XCB_KEY_RELEASE:
    case XCB_MOTION_NOTIFY:
        return true;
    default:
        return false;
    }
}
