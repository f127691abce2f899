// SPDX-License-Identifier: MIT
#include "platform/x11/screen_picker.h"

#include "platform/app/app_defs.h"
#include "platform/x11/key_bytes.h"
#include "platform/x11/x11_keyboard.h"

#include <cstring>

namespace {

// The core cursor font's crosshair and its mask (X11/cursorfont.h: 34).
constexpr uint16_t crosshair_glyph = 34;

// Words a failed grab for the user, with what spliced in: "pointer" and ALREADY_GRABBED give "the
// pointer is held by another program". Statuses without a case of their own, such as an invalid
// time, get the general refusal.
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

// Neither the port nor the keyboard is owned. The destructor still calls the port, so the port
// must outlive the picker.
ScreenPicker::ScreenPicker(XcbPort& port, xcb_window_t root, X11Keyboard* keyboard)
    : port_(port), root_(root), keyboard_(keyboard) {}

ScreenPicker::~ScreenPicker() {
    if (active_)
        release();
    if (crosshair_ != XCB_NONE)
        port_.free_cursor(crosshair_);
}

// Grabs the pointer first, then the keyboard, and becomes active only when both are held. The
// result starts as B_ERROR, so the early returns need only add a reason.
ScreenPickResult ScreenPicker::start() {
    // The cursor is asked for once per picker, even if that fails, and later picks reuse it.
    if (!tried_cursor_) {
        tried_cursor_ = true;
        // A server without the cursor font still picks, with its own arrow.
        crosshair_ = port_.create_font_cursor(crosshair_glyph, true);
    }
    ScreenPickResult result;
    const uint8_t pointer_status =
        port_.grab_pointer(root_, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE,
                           crosshair_, XCB_CURRENT_TIME);
    if (pointer_status != XCB_GRAB_STATUS_SUCCESS) {
        result.reason = refusal(pointer_status, "pointer");
        return result;
    }
    const uint8_t keyboard_status = port_.grab_keyboard(root_, XCB_CURRENT_TIME);
    if (keyboard_status != XCB_GRAB_STATUS_SUCCESS) {
        // active_ is still false here, so neither abandon() nor the destructor would give this
        // grab back.
        port_.ungrab_pointer(XCB_CURRENT_TIME);
        result.reason = refusal(keyboard_status, "keyboard");
        return result;
    }
    active_ = true;
    ending_.reset();
    result.status = B_OK;
    return result;
}

void ScreenPicker::release() {
    port_.ungrab(XCB_CURRENT_TIME);
    active_ = false;
    ending_.reset();
}

void ScreenPicker::abandon() {
    if (active_)
        release();
}

std::optional<rgb_color> ScreenPicker::pixel_at(xcb_window_t root, int16_t x, int16_t y) {
    const std::optional<XcbPort::Pixel> image = port_.pixel_at(root, x, y);
    // Below depth 24 a pixel has no eight bits per channel to read, and fewer than four bytes
    // cannot fill the 32-bit value.
    if (!image || image->bytes.size() < 4 || image->depth < 24)
        return std::nullopt;
    // 0x??RRGGBB in the server's byte order.
    const auto* data = reinterpret_cast<const uint8_t*>(image->bytes.data());
    uint32_t pixel = 0;
    // Builds the value from its top byte down. For 0x00336699 a least-significant-first server
    // sends 99 66 33 00, so i = 1 takes data[2], 0x33, and shifts it by 16.
    for (int i = 0; i < 4; ++i)
        pixel |= uint32_t{data[image->msb_first ? i : 3 - i]} << (8 * (3 - i));
    return rgb_color{static_cast<uint8>(pixel >> 16), static_cast<uint8>(pixel >> 8),
                     static_cast<uint8>(pixel), 255};
}

// A press fills ending_ and the matching release hands it out through done, while Escape answers
// at once. True means the event was consumed, even when it changed nothing.
bool ScreenPicker::handle_event(const xcb_generic_event_t* event,
                                std::optional<ScreenPickResult>* done) {
    if (!active_)
        return false;
    // The top bit only marks events sent by another client, so it is masked off.
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_button_press_event_t*>(event);
        // The first deciding press stands; later presses are swallowed until its button comes up.
        if (ending_)
            return true;
        ScreenPickResult result;
        if (press.detail == 1) {
            // The grab is on our screen's root, but the click may be on
            // another screen of the display: its coordinates are on the root
            // it happened on.
            const std::optional<rgb_color> colour =
                pixel_at(press.root, press.root_x, press.root_y);
            // An unreadable pixel ends the pick too, as an error. The colour is taken at the
            // press, so what the screen shows by the release does not matter.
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
        // After a press of button 1, a release of button 3 is swallowed and the pick waits on.
        if (ending_ && release_event.detail == ending_button_) {
            *done = std::move(ending_);
            // Moving from ending_ leaves it engaged; release() is what empties it.
            release();
        }
        return true;
    }
    case XCB_KEY_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        if (const std::optional<BMessage> key = keyboard_->key_press(press)) {
            // Escape also wins over a button press still waiting for its release, as release()
            // drops that answer.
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
    // Other events, such as exposures, are left to the caller even during a pick.
    default:
        return false;
    }
}
