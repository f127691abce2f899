// SPDX-License-Identifier: MIT
// Every X event read on the display thread: offered to the protocol machines
// in turn, and what none takes reported to the display core.
#include "platform/app/app_defs.h"
#include "platform/support/program_name.h"
#include "platform/x11/dnd/x11_drag_out.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"
#include "platform/x11/window/focus_change.h"
#include "platform/x11/window/x11_connection.h"
#include "platform/x11/window/x11_display.h"
#include "platform/x11/window/x11_presenter.h"

#include <cstdio>
#include <optional>

namespace {

// X numbers the buttons from left to right, while the sink takes a mask in which secondary is 2
// and middle is 4. A result of 0 makes handle_event drop the press or release.
int32 button_bit(xcb_button_t button) {
    switch (button) {
    case 1:
        return 1; // primary
    case 2:
        return 4; // middle
    case 3:
        return 2; // secondary
    default:
        return 0; // wheel and side buttons
    }
}

// Gives the held buttons in the same bits as button_bit, so the masks for buttons 2 and 3 change
// places. Buttons 1 and 3 held together give 1 | 2 = 3.
int32 buttons_of(uint16_t state) {
    int32 buttons = 0;
    if ((state & XCB_BUTTON_MASK_1) != 0)
        buttons |= 1;
    if ((state & XCB_BUTTON_MASK_3) != 0)
        buttons |= 2;
    if ((state & XCB_BUTTON_MASK_2) != 0)
        buttons |= 4;
    return buttons;
}

} // namespace

// The order of the offers matters: the first part to take an event ends its handling, and the
// switch below sees only what is left. Errors take the same path, so a part can claim the failure
// of its own request before it is logged.
void X11Display::handle_event(const xcb_generic_event_t* event) {
    // While a pick runs, it sees events before the windows do. What it leaves goes on through the
    // ordinary path.
    if (picker_ && picker_->active()) {
        std::optional<ScreenPickResult> done;
        if (picker_->handle_event(event, &done)) {
            // An event can be taken without ending the pick; the sink hears only when a result has
            // been filled in.
            if (done)
                sink_->pick_ended(done->status, done->colour, done->reason);
            return;
        }
    }
    // A presenter takes only completions and errors of its own put, so one surface's refusal lets
    // the next one look at the event.
    for (auto& [id, surface] : surfaces_) {
        if (surface.presenter && surface.presenter->handle_event(event))
            return;
        if (surface.drop_target && surface.drop_target->handle_event(event))
            return;
    }
    if (keyboard_->handle_event(event))
        return;
    if (drag_out_ && drag_out_->handle_event(event))
        return;
    if (selection_owner_ && selection_owner_->handle_event(event))
        return;
    if (selection_requester_ && selection_requester_->handle_event(event))
        return;
    // The top bit marks an event sent by another client with SendEvent. It is masked off so that
    // sent and real events reach the same case; type 0 is an error.
    switch (event->response_type & 0x7f) {
    case 0:
        // An error no part above was waiting for: said once for its kind.
        if (const std::optional<std::string> line =
                errors_.note(*reinterpret_cast<const xcb_generic_error_t*>(event)))
            std::printf("%s: %s\n", program_name(), line->c_str());
        break;
    case XCB_EXPOSE: {
        // The count tells how many exposes are still to follow for the window. Three uncovered
        // areas arrive as 2, 1, 0, and the whole picture is put once, at the 0.
        const auto& expose = *reinterpret_cast<const xcb_expose_event_t*>(event);
        // The expose of our own map came before the put that followed the
        // map: that put has drawn it already.
        if (Surface* surface = find(surface_of(expose.window));
            surface && expose.count == 0 && !surface->presenter->drawn_after(expose.sequence))
            surface->presenter->repaint();
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = *reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        const SurfaceId id = surface_of(configure.window);
        Surface* surface = find(id);
        if (surface == nullptr)
            return;
        // The server's notice is relative to the parent, which may be a
        // window manager's frame; a synthetic one may come from any client
        // (one at -32768 would be stored and open every later start off
        // screen). Either way the server says where the window really is.
        if (!surface->resizable && !surface->popup)
            read_wm_state(*surface);
        // A full-screen window's position is not passed on as a move. The state is read before
        // this test, here and in the property case below.
        if (!surface->fullscreen)
            window_moved(id, *surface, root_position(configure.window));
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        // A screen reader started after us.
        if (notify.window == connection_->root() &&
            notify.atom == connection_->atoms()[Atom::at_spi_bus]) {
            // The deletion of the property is not reported, but the event still ends here, as the
            // root window is no surface.
            if (notify.state == XCB_PROPERTY_NEW_VALUE)
                report_accessibility_bus();
            return;
        }
        const SurfaceId id = surface_of(notify.window);
        Surface* surface = find(id);
        // The state is read only for windows that are neither resizable nor pop-ups, the same
        // condition as for a configure notice.
        if (surface != nullptr && notify.atom == connection_->atoms()[Atom::net_wm_state] &&
            !surface->resizable && !surface->popup) {
            read_wm_state(*surface);
            if (!surface->fullscreen)
                window_moved(id, *surface, root_position(notify.window));
        }
        return;
    }
    case XCB_MAP_NOTIFY: {
        const auto& map = *reinterpret_cast<const xcb_map_notify_event_t*>(event);
        // Only ever set here: a later unmap does not clear it.
        if (Surface* surface = find(surface_of(map.window)))
            surface->seen_mapped = true;
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        // A window manager that puts a frame around the window changes its parent. The event's own
        // coordinates are relative to that new parent, so the position is asked for relative to
        // the root.
        const auto& reparent = *reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        const SurfaceId id = surface_of(reparent.window);
        if (Surface* surface = find(id))
            window_moved(id, *surface, root_position(reparent.window));
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = *reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        const SurfaceId id = surface_of(destroyed.window);
        if (Surface* surface = find(id)) {
            // Destroyed by another client: closed without asking.
            surface->destroyed = true;
            // The presenter lets go first, which runs its outstanding callbacks while the surface
            // still exists. The sink is told last, and the surface is not touched after that.
            surface->presenter->abandon();
            sink_->destroyed(id);
        }
        return;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (const SurfaceId id = surface_of(message.window))
            handle_client_message(id, message);
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        // Press and release share one layout, so one cast serves both; the response type tells
        // them apart.
        const auto& button = *reinterpret_cast<const xcb_button_press_event_t*>(event);
        const SurfaceId id = surface_of(button.event);
        const int32 bit = button_bit(button.detail);
        // Wheel and side buttons stop here, before the user time is changed.
        if (id == 0 || bit == 0)
            return;
        const bool down = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        // The server's time of the last button event or key press is kept. Motion, crossings and
        // key releases leave it as it is.
        user_time_ = button.time;
        // The mask here names the one button that changed, whereas motion and crossings carry all
        // the buttons held.
        sink_->pointer(id, {down ? PointerAction::press : PointerAction::release,
                            window_point(button.event_x, button.event_y), bit});
        return;
    }
    case XCB_MOTION_NOTIFY: {
        const auto& motion = *reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        if (const SurfaceId id = surface_of(motion.event))
            sink_->pointer(id, {PointerAction::motion, window_point(motion.event_x, motion.event_y),
                                buttons_of(motion.state)});
        return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        const auto& crossing = *reinterpret_cast<const xcb_enter_notify_event_t*>(event);
        const SurfaceId id = surface_of(crossing.event);
        // A grab or its release also produces crossings, although the pointer has not moved. Only
        // those of normal mode are passed on.
        if (id == 0 || crossing.mode != XCB_NOTIFY_MODE_NORMAL)
            return;
        // Enter and leave are reported alike, so the receiver has to tell them apart by the point.
        sink_->pointer(id,
                       {PointerAction::crossing, window_point(crossing.event_x, crossing.event_y),
                        buttons_of(crossing.state)});
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto& focus = *reinterpret_cast<const xcb_focus_in_event_t*>(event);
        const SurfaceId id = surface_of(focus.event);
        Surface* surface = find(id);
        if (surface == nullptr)
            return;
        // The server sends several focus events around one change, for grabs and for moves within
        // the window. The last known state is passed in so that those which change nothing come
        // back empty.
        const std::optional<bool> focused = focus_change(focus, surface->focused);
        if (!focused)
            return;
        // Stored before the sink is told, because the next event is compared with it and the
        // portal pick looks for the focused window by it.
        surface->focused = *focused;
        sink_->focus(id, *focused);
        return;
    }
    case XCB_KEY_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        user_time_ = press.time;
        // A press carries both the device's key and what it means to the window; a release below
        // carries the device's key alone.
        if (const SurfaceId id = surface_of(press.event))
            sink_->device_key(id, keyboard_->device_key(press, true), keyboard_->key_press(press));
        return;
    }
    case XCB_KEY_RELEASE: {
        // Only a screen reader's listeners hear of releases.
        const auto& release = *reinterpret_cast<const xcb_key_release_event_t*>(event);
        if (const SurfaceId id = surface_of(release.event))
            sink_->device_key(id, keyboard_->device_key(release, false), std::nullopt);
        return;
    }
    default:
        return;
    }
}

void X11Display::handle_client_message(SurfaceId id, const xcb_client_message_event_t& message) {
    const Atoms& atoms = connection_->atoms();
    // The data is read as 32-bit words below, which holds only for format 32.
    if (message.type != atoms[Atom::wm_protocols] || message.format != 32)
        return;
    const xcb_atom_t protocol = message.data.data32[0];
    if (protocol == atoms[Atom::wm_delete_window]) {
        // This is only a request: nothing is closed here, and the sink decides.
        sink_->close_asked(id);
    } else if (protocol == atoms[Atom::net_wm_ping]) {
        // Answered at once from this thread: the window manager sees we are
        // alive even while the window thread is busy.
        xcb_client_message_event_t pong = message;
        // The reply is the same message sent back to the root. Its data stays untouched, since the
        // window manager matches the answer by it; the type is set anew to drop the sent mark that
        // the received copy carries.
        pong.response_type = XCB_CLIENT_MESSAGE;
        pong.window = connection_->root();
        // The two masks are those a window manager selects on the root window, so the answer
        // reaches it.
        xcb_send_event(connection_->get(), 0, connection_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&pong));
    }
}
