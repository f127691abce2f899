// SPDX-License-Identifier: MIT
// The driver's connection, its event source and its end.
#include "platform/x11/window/x11_display.h"

#include "platform/display/portal_pick_relay.h"
#include "platform/x11/dnd/x11_drag_out.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"
#include "platform/x11/window/x11_connection.h"
#include "platform/x11/window/x11_presenter.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>

X11Display::X11Display() = default;
X11Display::~X11Display() = default;

bool X11Display::open(DisplaySink& sink, Deadlines& deadlines,
                      const std::function<void()>& meanwhile) {
    sink_ = &sink;
    deadlines_ = &deadlines;
    // A write to a dead display connection must fail, not end the process,
    // so that the lost display is seen and the windows close.
    std::signal(SIGPIPE, SIG_IGN);
    connection_ = X11Connection::open(meanwhile);
    if (!connection_)
        return false;
    scale_ = connection_->scale();
    keyboard_ = std::make_unique<X11Keyboard>(connection_->port());
    return true;
}

int32 X11Display::scale() const {
    return scale_;
}

BPoint X11Display::screen_size() const {
    return BPoint(connection_->screen().width_in_pixels, connection_->screen().height_in_pixels);
}

void X11Display::close() {
    drag_out_.reset();
    picker_.reset();
    portal_pick_.reset();
    selection_requester_.reset();
    selection_owner_.reset();
    keyboard_.reset();
    xcb_flush(connection_->get());
    connection_.reset();
}

int X11Display::fd() const {
    return xcb_get_file_descriptor(connection_->get());
}

void X11Display::flush() {
    xcb_flush(connection_->get());
}

void X11Display::dispatch() {
    xcb_connection_t* c = connection_->get();
    // Replies read meanwhile may have queued events: take them all before
    // waiting on the socket.
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
        handle_event(event);
        std::free(event);
    }
    // What the events asked for (the next frame, a ping's answer) goes out
    // before the wait.
    xcb_flush(c);
    if (connection_->broken())
        connection_lost();
}

// Once the frame is really in: a frame put before the map waits for its
// completion before the map's repaint can follow it. A pick's loupe draws
// here, once for all the motion dispatch() read; its read of the screen
// may have queued events (the exposures its move caused), which another
// turn takes before the wait.
bool X11Display::before_wait() {
    if (picker_ && picker_->draw_loupe()) {
        if (loupe_rest_)
            loupe_rest_->boxed(picker_->boxed_colour(), DeadlineClock::now());
        return true;
    }
    if (!first_frame_out_ || first_frame_done_ || !frames_settled())
        return false;
    after_first_frame();
    report_accessibility_bus();
    return true;
}

bool X11Display::frames_settled() const {
    return std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& entry) {
        const Surface& surface = entry.second;
        return surface.destroyed || !surface.presenter || surface.presenter->idle();
    });
}

void X11Display::connection_lost() {
    // A pick under way ends with the display, and lets its font go before
    // the program's end resets cairo's fonts.
    if (picker_)
        picker_->abandon();
    for (auto& [id, surface] : surfaces_) {
        surface.destroyed = true;
        if (surface.presenter)
            surface.presenter->abandon();
    }
    sink_->connection_lost();
}

void X11Display::report_accessibility_bus() {
    if (std::string address = connection_->accessibility_bus(); !address.empty())
        sink_->accessibility_bus(address);
}
