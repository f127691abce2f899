// SPDX-License-Identifier: MIT
// The surfaces' windows and what the window manager is told and asked of
// them: creation, hints, mapping, moves, fullscreen.
#include "platform/app/app_defs.h"
#include "platform/support/program_name.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/window/window_icon.h"
#include "platform/x11/window/window_placement.h"
#include "platform/x11/window/x11_connection.h"
#include "platform/x11/window/x11_dialog.h"
#include "platform/x11/window/x11_display.h"
#include "platform/x11/window/x11_presenter.h"
#include "platform/x11/window/x11_window.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <xcb/randr.h>

namespace {

int rounded(float value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

} // namespace

// After the first frame has gone out: the drop targets cost a few round
// trips nobody needs to wait for. The keymap waits for the first key (a few
// round trips, its compilation and the keyboard's libraries, about 2 ms and
// 0.35 MiB): a window only ever clicked never needs it.
void X11Display::after_first_frame() {
    first_frame_done_ = true;
    for (auto& [id, surface] : surfaces_) {
        if (surface.drop_target || surface.destroyed || surface.popup)
            continue;
        surface.drop_target = {*deadlines_,
                               std::make_unique<XdndTarget>(
                                   connection_->port(), connection_->atoms(), connection_->root(),
                                   surface.window,
                                   [this, id = id](XdndDrop drop) { drop_arrived(id, drop); })};
        surface.drop_target->set_window_origin(rounded(surface.position.x),
                                               rounded(surface.position.y));
    }
}

// The monitors' areas on the root window (RandR), or the root's own area
// on a server without RandR 1.5.
std::vector<ScreenArea> X11Display::monitors() const {
    xcb_connection_t* c = connection_->get();
    std::vector<ScreenArea> areas;
    // Asked about at connect, so this does not wait.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present != 0) {
        // An error for the monitors (RandR before 1.5) leaves the root's area.
        std::optional<X11Connection::MonitorsAsked> asked = connection_->take_monitors_asked();
        if (!asked)
            asked = connection_->ask_monitors();
        std::free(xcb_randr_query_version_reply(c, asked->version, nullptr));
        xcb_generic_error_t* error = nullptr;
        if (xcb_randr_get_monitors_reply_t* reply =
                xcb_randr_get_monitors_reply(c, asked->listed, &error)) {
            for (xcb_randr_monitor_info_iterator_t it =
                     xcb_randr_get_monitors_monitors_iterator(reply);
                 it.rem > 0; xcb_randr_monitor_info_next(&it))
                areas.push_back({it.data->x, it.data->y, it.data->width, it.data->height});
            std::free(reply);
        }
        std::free(error);
    }
    if (areas.empty())
        areas.push_back(
            {0, 0, connection_->screen().width_in_pixels, connection_->screen().height_in_pixels});
    return areas;
}

void X11Display::create_surface(SurfaceId id, const SurfaceLayout& layout) {
    X11WindowParams params;
    params.x = rounded(layout.position.x);
    params.y = rounded(layout.position.y);
    params.width = layout.width;
    params.height = layout.height;
    // A remembered place on no monitor of this screen would leave the window
    // out of sight: it opens at the nearest place that shows it whole.
    bool placed = false;
    if (!layout.popup) {
        const ScreenArea where =
            place_window({params.x, params.y, params.width, params.height}, monitors());
        placed = where.x != params.x || where.y != params.y;
        params.x = where.x;
        params.y = where.y;
    }
    params.title = layout.title;
    params.wm_class =
        layout.window_class.empty() ? std::string(program_name()) : layout.window_class;
    params.resizable = layout.resizable;
    params.icons = net_wm_icon(layout.icons);
    Surface& surface = surfaces_[id];
    surface.popup = layout.popup;
    surface.resizable = layout.resizable;
    surface.window =
        layout.popup ? create_popup(*connection_, params) : create_top_level(*connection_, params);
    if (layout.dialog_of != 0) {
        const auto owner = surfaces_.find(layout.dialog_of);
        if (owner != surfaces_.end() && !owner->second.destroyed)
            set_dialog_hints(connection_->get(), surface.window, owner->second.window);
    }
    surface.position = BPoint(static_cast<float>(params.x), static_cast<float>(params.y));
    surface.presenter = {*deadlines_,
                         std::make_unique<X11Presenter>(connection_->port(), surface.window,
                                                        connection_->has_shm())};
    // While the window thread draws the first frame.
    surface.presenter->prepare(params.width, params.height);
    if (placed)
        sink_->placed(id, surface.position);
}

void X11Display::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                         std::function<void()> presented) {
    Surface& surface = *find(id);
    // Before the map a put is lost: the map's own put shows the frame.
    if (!surface.map_asked)
        surface.presenter->hold(std::move(frame), std::move(presented));
    else
        surface.presenter->present(std::move(frame), std::move(presented));
}

void X11Display::show(SurfaceId id) {
    Surface& surface = *find(id);
    surface.map_asked = true;
    // No wait for the window manager: without one the window is on screen
    // at once and the frame goes straight in; with one, its expose brings
    // the frame whenever the map is granted.
    xcb_map_window(connection_->get(), surface.window);
    surface.presenter->repaint();
    if (surface.popup || surface.mapped_once)
        return;
    surface.mapped_once = true;
    first_frame_out_ = true;
    // A window opened later gets its drop target at once.
    first_frame_done_ = false;
}

void X11Display::hide(SurfaceId id) {
    Surface& surface = *find(id);
    xcb_connection_t* c = connection_->get();
    surface.map_asked = false;
    xcb_unmap_window(c, surface.window);
    if (surface.popup)
        return;
    // Withdrawn, as ICCCM asks, also when a window manager holds it.
    xcb_unmap_notify_event_t withdraw{};
    withdraw.response_type = XCB_UNMAP_NOTIFY;
    withdraw.event = connection_->root();
    withdraw.window = surface.window;
    xcb_send_event(c, 0, connection_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&withdraw));
}

void X11Display::move(SurfaceId id, BPoint left_top) {
    Surface& surface = *find(id);
    // Our own move is not news to the window.
    surface.position =
        BPoint(static_cast<float>(rounded(left_top.x)), static_cast<float>(rounded(left_top.y)));
    const uint32_t values[] = {static_cast<uint32_t>(rounded(left_top.x)),
                               static_cast<uint32_t>(rounded(left_top.y))};
    xcb_configure_window(connection_->get(), surface.window,
                         XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
}

namespace {

// A window manager that follows the desktop conventions names its check
// window on the root; one round trip, asked only when the window is raised.
bool window_manager_running(const X11Connection& connection) {
    xcb_connection_t* c = connection.get();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c,
        xcb_get_property(c, 0, connection.root(), connection.atoms()[Atom::net_supporting_wm_check],
                         XCB_ATOM_WINDOW, 0, 1),
        nullptr);
    const bool running = reply != nullptr && xcb_get_property_value_length(reply) >= 4;
    std::free(reply);
    return running;
}

} // namespace

void X11Display::raise(SurfaceId id) {
    Surface& surface = *find(id);
    if (!surface.mapped_once)
        return; // not shown yet: it comes up in front anyway
    xcb_connection_t* c = connection_->get();
    // Mapping an iconified window asks the window manager to restore it.
    xcb_map_window(c, surface.window);
    const uint32_t above = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, surface.window, XCB_CONFIG_WINDOW_STACK_MODE, &above);
    // Asked for by the user starting the program again, but with no event
    // time of theirs to show: sent as a pager's request (source 2), which
    // window managers honour without focus-stealing checks.
    xcb_client_message_event_t activate{};
    activate.response_type = XCB_CLIENT_MESSAGE;
    activate.format = 32;
    activate.window = surface.window;
    activate.type = connection_->atoms()[Atom::net_active_window];
    activate.data.data32[0] = 2;
    activate.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, connection_->root(),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&activate));
    // Without a window manager nobody answers that: take the focus.
    if (!window_manager_running(*connection_))
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, surface.window, XCB_CURRENT_TIME);
}

void X11Display::destroy_surface(SurfaceId id, bool window_alive) {
    const auto found = surfaces_.find(id);
    if (found == surfaces_.end())
        return;
    found->second.drop_target.reset();
    found->second.presenter.reset();
    if (window_alive)
        xcb_destroy_window(connection_->get(), found->second.window);
    surfaces_.erase(found);
}

SurfaceId X11Display::surface_of(xcb_window_t window) const {
    for (const auto& [id, surface] : surfaces_)
        if (surface.window == window && !surface.destroyed)
            return id;
    return 0;
}

X11Display::Surface* X11Display::find(SurfaceId id) {
    const auto found = surfaces_.find(id);
    return found != surfaces_.end() ? &found->second : nullptr;
}

BPoint X11Display::window_point(int x, int y) const {
    return BPoint(static_cast<float>(x) / static_cast<float>(scale_),
                  static_cast<float>(y) / static_cast<float>(scale_));
}

BPoint X11Display::root_position(xcb_window_t window) {
    xcb_connection_t* c = connection_->get();
    // A round trip to the server, never to the window manager.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, window, connection_->root(), 0, 0), nullptr);
    if (reply == nullptr)
        return BPoint(NAN, NAN);
    const BPoint where(static_cast<float>(reply->dst_x), static_cast<float>(reply->dst_y));
    std::free(reply);
    return where;
}

// A fixed-size window has no use for fullscreen; a window manager that
// offers it anyway is asked to take it back. Until it does, the window's
// place is the manager's, not the user's.
void X11Display::read_wm_state(Surface& surface) {
    xcb_connection_t* c = connection_->get();
    const Atoms& atoms = connection_->atoms();
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, surface.window, atoms[Atom::net_wm_state], XCB_ATOM_ATOM, 0, 64),
        nullptr);
    bool fullscreen = false;
    if (reply != nullptr && reply->format == 32) {
        const auto* states = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply));
        const int count = xcb_get_property_value_length(reply) / 4;
        fullscreen = std::find(states, states + count, atoms[Atom::net_wm_state_fullscreen]) !=
                     states + count;
    }
    std::free(reply);
    if (fullscreen && !surface.fullscreen) {
        xcb_client_message_event_t remove{};
        remove.response_type = XCB_CLIENT_MESSAGE;
        remove.format = 32;
        remove.window = surface.window;
        remove.type = atoms[Atom::net_wm_state];
        remove.data.data32[0] = 0; // _NET_WM_STATE_REMOVE
        remove.data.data32[1] = atoms[Atom::net_wm_state_fullscreen];
        remove.data.data32[3] = 1; // a normal application
        xcb_send_event(c, 0, connection_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                       reinterpret_cast<const char*>(&remove));
    }
    surface.fullscreen = fullscreen;
}

void X11Display::window_moved(SurfaceId id, Surface& surface, BPoint where) {
    if (!std::isfinite(where.x) || !std::isfinite(where.y) || where == surface.position)
        return;
    surface.position = where;
    if (surface.drop_target)
        surface.drop_target->set_window_origin(rounded(where.x), rounded(where.y));
    // Until the server has mapped it nobody can have moved it: what happens
    // meanwhile is a window manager taking it in (a frame round it at 0, 0
    // for a moment, a place of its own choosing).
    if (surface.seen_mapped)
        sink_->moved(id, where);
    else
        sink_->placed(id, where);
}
