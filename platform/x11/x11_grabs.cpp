// SPDX-License-Identifier: MIT
// The two that take the pointer and the keyboard: a pop-up's grab and the
// screen pick.
#include "platform/app/app_defs.h"
#include "platform/x11/screen_picker.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_keyboard.h"

#include <cstdlib>
#include <optional>

// A menu takes every press and key while it is shown, so that a press
// anywhere else closes it. A grab another program holds leaves the menu
// working under the pointer.
void X11Display::grab_for_popup(Surface& surface) {
    // The two grabs are asked for one after the other, and each waits for the server's reply. They
    // succeed or fail independently.
    xcb_connection_t* c = connection_->get();
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, surface.window,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    // The reply is null when the request failed, so it is tested before its status. It belongs to
    // the caller, and free() accepts null.
    const bool have_pointer = pointer != nullptr && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    xcb_grab_keyboard_reply_t* keyboard =
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, surface.window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const bool have_keyboard = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(keyboard);
    // Either grab is enough to set the flag, since release_popup_grab() then lets go of both.
    surface.grabbed = have_pointer || have_keyboard;
}

void X11Display::release_popup_grab(Surface& surface) {
    // The ungrab requests name no window and would end whatever grab this client holds, so a popup
    // that holds none must not send them.
    if (!surface.grabbed)
        return;
    surface.grabbed = false;
    xcb_ungrab_keyboard(connection_->get(), XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_->get(), XCB_CURRENT_TIME);
}

void X11Display::grab_newest_popup() {
    // Walks from the highest id down and stops at the first popup still on screen: with 3 and 5
    // both shown, 5 gets the grab.
    for (auto surface = surfaces_.rbegin(); surface != surfaces_.rend(); ++surface)
        if (surface->second.popup && surface->second.shown && !surface->second.destroyed) {
            grab_for_popup(surface->second);
            return;
        }
}

BPoint X11Display::screen_size() const {
    // run() sets screen_size_ before it fulfils the promise waited on here, so the value is
    // complete when another thread reads it.
    wait_until_ready();
    return screen_size_;
}

// One pick runs at a time: while picking_ is set, a further request is dropped with no message. A
// pick that fails to start is answered with the reason.
void X11Display::pick_screen_colour(SurfaceId id) {
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed || picking_)
            return;
        if (!picker_)
            picker_ = std::make_unique<ScreenPicker>(connection_->port(), connection_->root(),
                                                     keyboard_.get());
        const ScreenPickResult started = picker_->start();
        if (started.status != B_OK) {
            deliver(found->second, screen_pick_message(B_ERROR, {}, started.reason));
            return;
        }
        // Set only once the pick has started, so a failed start leaves the way open for the next
        // request.
        picking_ = id;
    });
}

void X11Display::end_screen_pick(const ScreenPickResult& result) {
    // Emptied before the answer goes out, so each pick is answered at most once. A result that
    // comes after connection_lost() has cleared picking_ is ignored.
    std::optional<SurfaceId> id;
    id.swap(picking_);
    if (!id)
        return;
    // Looked up again by id, because the surface may have closed while the pick was under way.
    const auto found = surfaces_.find(*id);
    if (found != surfaces_.end())
        deliver(found->second, screen_pick_message(result.status, result.colour, result.reason));
}
