// SPDX-License-Identifier: MIT
#include "platform/x11/dnd/x11_drag_out.h"

#include "platform/app/app_defs.h"
#include "platform/support/program_name.h"
#include "platform/x11/keyboard/key_bytes.h"
#include "platform/x11/keyboard/x11_keyboard.h"

#include <cstdio>

X11DragOut::X11DragOut(XcbPort& port, const Atoms& atoms, xcb_window_t root, X11Keyboard& keyboard)
    : port_(port), atoms_(atoms), root_(root), keyboard_(keyboard) {}

X11DragOut::~X11DragOut() {
    // The source goes first: its destructor leaves the target and gives up the selection without
    // calling ended(), so a grab still held has to be let go here.
    source_.reset();
    if (grabbed_)
        ungrab(XCB_CURRENT_TIME);
    if (cursor_ != XCB_CURSOR_NONE)
        port_.free_cursor(cursor_);
}

// The hand of the server's own cursor font, which every X server has: the
// pointer shows that something is being carried.
xcb_cursor_t X11DragOut::drag_cursor() {
    if (cursor_ != XCB_CURSOR_NONE)
        return cursor_;
    constexpr std::uint16_t hand = 60; // XC_hand2
    cursor_ = port_.create_font_cursor(hand, false);
    return cursor_;
}

bool X11DragOut::start(xcb_window_t window, SelectionData data, xcb_timestamp_t time) {
    if (active())
        return false;
    // A source is bound to its own window, over which it offers nothing, so a drag from another
    // window needs a new one. The captured this stays valid because this object owns the source
    // and cannot be copied or moved.
    if (!source_ || window_ != window) {
        source_ = std::make_unique<XdndSource>(port_, atoms_, root_, window,
                                               [this](DragOutcome outcome) { ended(outcome); });
        window_ = window;
    }
    if (!source_->begin(std::move(data), time)) {
        std::printf("%s: drag not started: the drag selection could not be taken\n",
                    program_name());
        return false;
    }
    // The press's own grab moves with the pointer only inside the window
    // manager's rules; an explicit one brings every move and the release.
    const std::uint16_t events =
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION;
    if (port_.grab_pointer(window, events, drag_cursor(), time) != XCB_GRAB_STATUS_SUCCESS) {
        // Gives back the selection that begin() took. This runs ended() too, which skips the
        // ungrab because grabbed_ is still false.
        source_->cancel();
        std::printf("%s: drag not started: the pointer could not be grabbed\n", program_name());
        return false;
    }
    grabbed_ = true;
    // For Escape; without it the drag still ends at the release, so its
    // answer is not waited for.
    port_.grab_keyboard_async(window, time);
    port_.flush();
    return true;
}

bool X11DragOut::handle_event(const xcb_generic_event_t* event) {
    if (!source_)
        return false;
    if (grabbed_) {
        // The top bit marks events sent by another client and is masked off.
        switch (event->response_type & 0x7f) {
        case XCB_MOTION_NOTIFY: {
            const auto& motion = *reinterpret_cast<const xcb_motion_notify_event_t*>(event);
            source_->motion(motion.root_x, motion.root_y, motion.time);
            return true;
        }
        case XCB_BUTTON_PRESS:
            return true;
        case XCB_BUTTON_RELEASE: {
            const auto& release = *reinterpret_cast<const xcb_button_release_event_t*>(event);
            if (release.detail != 1)
                return true;
            // Ungrabbing first clears grabbed_, so if the release ends the drag at once, ended()
            // does not ungrab again. It also frees the pointer while the target's answer is still
            // awaited.
            ungrab(release.time);
            source_->release(release.time);
            return false; // the window hears its button go up
        }
        case XCB_KEY_PRESS: {
            const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
            const std::optional<BMessage> key = keyboard_.key_press(press);
            // cancel() ends in ended(), which lets the grab go. Other keys are swallowed and the
            // drag goes on.
            if (key && is_escape(*key))
                source_->cancel();
            return true;
        }
        default:
            break;
        }
    }
    // Reached by other events during the grab and by everything once it is gone: the target's
    // answers and the requests for the data can still come after the release.
    return source_->handle_event(event);
}

std::optional<std::chrono::steady_clock::time_point> X11DragOut::next_deadline() const {
    return source_ ? source_->next_deadline() : std::nullopt;
}

void X11DragOut::on_deadline(std::chrono::steady_clock::time_point now) {
    if (source_)
        source_->on_deadline(now);
}

void X11DragOut::ungrab(xcb_timestamp_t time) {
    grabbed_ = false;
    port_.ungrab(time);
    port_.flush();
}

// The source calls this as its last step in ending a drag. The grab is still held after Escape but
// not after the release that drops, hence the test.
void X11DragOut::ended(DragOutcome outcome) {
    if (grabbed_)
        ungrab(XCB_CURRENT_TIME);
    if (outcome == DragOutcome::timed_out)
        std::printf("%s: drag ended: the target did not answer\n", program_name());
}
