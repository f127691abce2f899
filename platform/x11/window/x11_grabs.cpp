// SPDX-License-Identifier: MIT
// The two that take the pointer and the keyboard: a pop-up's grab and the
// screen pick (which pop-up holds the grab, and which window a pick answers,
// the display core keeps).
#include "platform/app/app_defs.h"
#include "platform/display/portal_pick_relay.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/pick/xwayland.h"
#include "platform/x11/window/x11_connection.h"
#include "platform/x11/window/x11_display.h"

#include <cstdlib>
#include <optional>

// A grab another program holds leaves the menu working under the pointer.
bool X11Display::grab_for_popup(SurfaceId id) {
    // An id with no surface takes no grab, since there is no window to direct the events to.
    const Surface* surface = find(id);
    if (surface == nullptr)
        return false;
    xcb_connection_t* c = connection_->get();
    // The 0 after the connection turns owner events off, so while the grab lasts the server
    // reports the pointer relative to this pop-up's window, wherever it is. A press outside the
    // menu therefore still arrives here, with a point outside the window such as x = -5.
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, surface->window,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    // A null reply means the request itself failed; a reply with another status means the server
    // refused the grab, for instance because another client holds one.
    const bool have_pointer = pointer != nullptr && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    xcb_grab_keyboard_reply_t* keyboard =
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, surface->window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const bool have_keyboard = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(keyboard);
    // One of the two is enough. False means that neither was granted.
    return have_pointer || have_keyboard;
}

// Both are let go whichever was granted: an ungrab from a client that holds no such grab does
// nothing.
void X11Display::release_popup_grab() {
    xcb_ungrab_keyboard(connection_->get(), XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_->get(), XCB_CURRENT_TIME);
}

// Returns nothing once a pick is under way, or else the reason it could not start. The colour
// comes later, through the sink.
std::optional<std::string> X11Display::start_pick() {
    // The server's kind is asked once and kept, so later picks go straight to the right route.
    if (!xwayland_)
        xwayland_ = server_is_xwayland(connection_->get(), connection_->root());
    if (*xwayland_)
        return start_portal_pick();
    if (!picker_)
        picker_ = std::make_unique<ScreenPicker>(
            connection_->port(), connection_->root(), keyboard_.get(),
            LoupeScreen{scale_, connection_->screen().width_in_pixels,
                        connection_->screen().height_in_pixels});
    // The rest is told from a deadline, not from an event, so the colour is passed on only while a
    // pick is still active.
    if (!loupe_rest_)
        loupe_rest_ = {*deadlines_, std::make_unique<LoupeRest>([this](rgb_color colour) {
                           if (picker_ && picker_->active())
                               sink_->pick_resting(colour);
                       })};
    // Must come before the start: a colour told in the last pick would otherwise not be told again
    // in this one.
    loupe_rest_->reset();
    const ScreenPickResult started = picker_->start();
    if (started.status != B_OK)
        return started.reason;
    return std::nullopt;
}

// Either route may be running, and each object exists only once its route has been used.
void X11Display::abandon_pick() {
    if (picker_)
        picker_->abandon();
    if (portal_pick_)
        portal_pick_->abandon();
}
