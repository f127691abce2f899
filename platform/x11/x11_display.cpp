// SPDX-License-Identifier: MIT
#include "platform/x11/x11_display.h"

#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/support/program_name.h"
#include "platform/x11/focus_change.h"
#include "platform/x11/screen_picker.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_requester.h"
#include "platform/x11/window_icon.h"
#include "platform/x11/window_placement.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_dialog.h"
#include "platform/x11/x11_drag_out.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/xdnd_target.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <poll.h>
#include <xcb/randr.h>

std::unique_ptr<DisplayBackend> make_display_backend() {
    return std::make_unique<X11Display>();
}

// Read without connecting: a start that only hands its files over never
// touches the display.
std::string display_session_name() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

namespace {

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

// Sixteen bits a channel to the nearest of our eight, and back.
rgb_color eight_bit(const ColourChannels& c) {
    const auto eight = [](std::uint16_t v) { return static_cast<uint8>((v + 128u) / 257u); };
    return rgb_color{eight(c.red), eight(c.green), eight(c.blue), eight(c.alpha)};
}

ColourChannels sixteen_bit(rgb_color c) {
    const auto sixteen = [](uint8 v) { return static_cast<std::uint16_t>(v * 257u); };
    return ColourChannels{sixteen(c.red), sixteen(c.green), sixteen(c.blue), sixteen(c.alpha)};
}

int rounded(float value) {
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::lround(std::clamp(value, -32768.0f, 32767.0f)));
}

} // namespace

X11Display::X11Display() = default;

X11Display::~X11Display() {
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.wake();
    // Reached on the display thread itself only when the process exits from
    // there; a thread cannot wait for itself.
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id())
            thread_.detach();
        else
            thread_.join();
    }
}

void X11Display::start() const {
    std::call_once(started_, [this] {
        auto* self = const_cast<X11Display*>(this);
        if (!self->wake_.valid()) {
            std::printf("%s: cannot open the display (no pipe for the display thread)\n",
                        program_name());
            return;
        }
        std::promise<status_t> opened;
        std::future<status_t> result = opened.get_future();
        thread_ = std::thread([self, &opened] { self->run(&opened); });
        status_ = result.get();
        if (status_ != B_OK) {
            thread_.join();
            return;
        }
        // SIGINT and SIGTERM close the windows the polite way.
        self->wake_.catch_quit_signals();
    });
}

status_t X11Display::init_status() const {
    start();
    return status_;
}

int32 X11Display::scale() const {
    wait_until_ready();
    return scale_;
}

void X11Display::wait_until_ready() const {
    start();
    if (status_ != B_OK)
        return;
    // The server let us in and then broke off before answering: the line
    // saying so is out, and the start ends as it does without a display.
    if (ready_.get() != B_OK)
        std::exit(1);
}

void X11Display::run(std::promise<status_t>* opened) {
    // A write to a dead display connection must fail, not end the process,
    // so that the lost display is seen and the windows close.
    std::signal(SIGPIPE, SIG_IGN);
    // The application goes on with its start (settings, path, views) as
    // soon as the server has let us in; what it needs of the rest (the
    // scale) it waits for where it needs it.
    bool told = false;
    connection_ = X11Connection::open([opened, &told] {
        told = true;
        opened->set_value(B_OK);
    });
    if (!connection_) {
        if (told)
            ready_promise_.set_value(B_ERROR);
        else
            opened->set_value(B_ERROR);
        return;
    }
    scale_ = connection_->scale();
    screen_size_ =
        BPoint(connection_->screen().width_in_pixels, connection_->screen().height_in_pixels);
    keyboard_ = std::make_unique<X11Keyboard>(connection_->get());
    ready_promise_.set_value(B_OK);
    loop();
    for (auto& [id, surface] : surfaces_) {
        surface.drop_target.reset();
        surface.presenter.reset();
        if (!surface.destroyed)
            xcb_destroy_window(connection_->get(), surface.window);
    }
    surfaces_.clear();
    fail_clipboard_reads();
    drag_out_.reset();
    picker_.reset();
    selection_requester_.reset();
    selection_owner_.reset();
    keyboard_.reset();
    xcb_flush(connection_->get());
    connection_.reset();
}

void X11Display::loop() {
    xcb_connection_t* c = connection_->get();
    for (;;) {
        std::deque<Command> batch;
        bool stopping = false;
        bool lost = false;
        {
            std::lock_guard guard(mutex_);
            batch.swap(commands_);
            stopping = stopping_;
            lost = lost_;
        }
        for (Command& command : batch)
            command(!lost);
        if (stopping && batch.empty())
            return;
        if (!lost) {
            xcb_flush(c);
            // Replies read meanwhile may have queued events: take them all
            // before waiting on the socket.
            while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
                handle_event(event);
                std::free(event);
            }
            // What the events asked for (the next frame, a ping's answer)
            // goes out before the wait.
            xcb_flush(c);
            if (connection_->broken()) {
                connection_lost();
                continue;
            }
            // Once the frame is really in: a frame put before the map waits
            // for its completion before the map's repaint can follow it.
            if (first_frame_out_ && !first_frame_done_ && frames_settled()) {
                after_first_frame();
                continue;
            }
        }
        wait_for_work();
    }
}

bool X11Display::frames_settled() const {
    return std::all_of(surfaces_.begin(), surfaces_.end(), [](const auto& entry) {
        const Surface& surface = entry.second;
        return surface.destroyed || !surface.presenter || surface.presenter->idle();
    });
}

// After the first frame has gone out: the drop targets cost a few round
// trips nobody needs to wait for. The keymap waits for the first key (a few
// round trips, its compilation and the keyboard's libraries, about 2 ms and
// 0.35 MiB): a window only ever clicked never needs it.
void X11Display::after_first_frame() {
    first_frame_done_ = true;
    for (auto& [id, surface] : surfaces_) {
        if (surface.drop_target || surface.destroyed || surface.popup)
            continue;
        surface.drop_target = std::make_unique<XdndTarget>(
            connection_->port(), connection_->atoms(), connection_->root(), surface.window,
            [this, id = id](XdndDrop drop) { drop_arrived(id, drop); });
        surface.drop_target->set_window_origin(rounded(surface.position.x),
                                               rounded(surface.position.y));
    }
}

void X11Display::wait_deadline(
    std::optional<std::chrono::steady_clock::time_point>* deadline) const {
    const auto earliest = [deadline](std::optional<std::chrono::steady_clock::time_point> due) {
        if (due)
            *deadline = *deadline ? std::min(**deadline, *due) : *due;
    };
    if (selection_owner_)
        earliest(selection_owner_->next_deadline());
    if (selection_requester_)
        earliest(selection_requester_->next_deadline());
    if (drag_out_)
        earliest(drag_out_->next_deadline());
    for (const auto& [id, surface] : surfaces_) {
        if (surface.presenter)
            earliest(surface.presenter->next_deadline());
        if (surface.drop_target)
            earliest(surface.drop_target->next_deadline());
    }
}

void X11Display::wait_for_work() {
    {
        std::lock_guard guard(mutex_);
        if (!commands_.empty() || stopping_)
            return;
    }
    // No timeout while idle: only a transfer under way has a deadline.
    std::optional<std::chrono::steady_clock::time_point> deadline;
    wait_deadline(&deadline);
    int timeout = -1;
    if (deadline) {
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(
            *deadline - std::chrono::steady_clock::now());
        timeout =
            static_cast<int>(std::clamp<std::chrono::milliseconds::rep>(left.count(), 0, 60000));
    }
    pollfd fds[2] = {{wake_.read_fd(), POLLIN, 0}, {-1, POLLIN, 0}};
    const bool lost = lost_;
    if (!lost)
        fds[1].fd = xcb_get_file_descriptor(connection_->get());
    poll(fds, lost ? 1 : 2, timeout);
    const WakePipe::Drained drained = wake_.drain();
    if (drained.quit_signal)
        ask_all_to_close();
    if (deadline) {
        const auto now = std::chrono::steady_clock::now();
        if (selection_owner_)
            selection_owner_->on_deadline(now);
        if (selection_requester_)
            selection_requester_->on_deadline(now);
        if (drag_out_)
            drag_out_->on_deadline(now);
        for (auto& [id, surface] : surfaces_) {
            if (surface.presenter)
                surface.presenter->on_deadline(now);
            if (surface.drop_target)
                surface.drop_target->on_deadline(now);
        }
    }
}

void X11Display::post(Command command) {
    wait_until_ready();
    bool wake = false;
    {
        std::unique_lock guard(mutex_);
        if (status_ != B_OK || stopping_) {
            guard.unlock();
            command(false);
            return;
        }
        wake = commands_.empty();
        commands_.push_back(std::move(command));
    }
    if (wake)
        wake_.wake();
}

SurfaceId X11Display::open_surface(const SurfaceSpec& layout, std::weak_ptr<DisplayClient> client) {
    SurfaceId id = 0;
    {
        std::lock_guard guard(mutex_);
        id = next_id_++;
        clients_[id] = client;
    }
    post([this, id, layout, client](bool live) {
        if (live) {
            create_window(id, layout, client);
        } else if (const std::shared_ptr<DisplayClient> window = client.lock()) {
            window->deliver(BMessage(B_QUIT_REQUESTED));
        }
    });
    return id;
}

// The monitors' areas on the root window (RandR), or the root's own area
// on a server without RandR 1.5.
std::vector<ScreenArea> X11Display::monitors() const {
    xcb_connection_t* c = connection_->get();
    std::vector<ScreenArea> areas;
    // Asked about at connect, so this does not wait.
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr != nullptr && randr->present != 0) {
        // Both in one round trip: the server takes our version before the
        // monitors, and a server older than 1.5 answers the second with an
        // error, which leaves the root's area.
        const xcb_randr_query_version_cookie_t version = xcb_randr_query_version(c, 1, 5);
        const xcb_randr_get_monitors_cookie_t listed =
            xcb_randr_get_monitors(c, connection_->root(), 1);
        std::free(xcb_randr_query_version_reply(c, version, nullptr));
        xcb_generic_error_t* error = nullptr;
        if (xcb_randr_get_monitors_reply_t* reply =
                xcb_randr_get_monitors_reply(c, listed, &error)) {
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

void X11Display::create_window(SurfaceId id, const SurfaceSpec& layout,
                               const std::weak_ptr<DisplayClient>& client) {
    X11WindowSpec params;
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
    surface.client = client;
    surface.popup = layout.popup;
    surface.resizable = layout.resizable;
    surface.window =
        layout.popup ? create_popup(*connection_, params) : create_top_level(*connection_, params);
    if (layout.modal_to != 0) {
        const auto owner = surfaces_.find(layout.modal_to);
        if (owner != surfaces_.end() && !owner->second.destroyed)
            set_modal_dialog_hints(connection_->get(), surface.window, owner->second.window);
    }
    surface.position = BPoint(static_cast<float>(params.x), static_cast<float>(params.y));
    surface.presenter =
        std::make_unique<X11Presenter>(connection_->port(), surface.window, connection_->has_shm());
    // While the window thread draws the first frame.
    surface.presenter->prepare(params.width, params.height);
    if (placed) {
        BMessage moved(B_WINDOW_MOVED);
        moved.AddPoint("where", surface.position);
        deliver(surface, std::move(moved));
    }
    if (close_pending_) {
        close_pending_ = false;
        deliver(surface, BMessage(B_QUIT_REQUESTED));
    }
}

void X11Display::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                         std::function<void()> presented) {
    post([this, id, frame = std::move(frame), presented = std::move(presented)](bool live) mutable {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed) {
            presented();
            return;
        }
        // Before the map a put is lost: the map's own put shows the frame.
        if (!found->second.map_asked)
            found->second.presenter->hold(std::move(frame), std::move(presented));
        else
            found->second.presenter->present(std::move(frame), std::move(presented));
    });
}

void X11Display::set_visible(SurfaceId id, bool visible) {
    post([this, id, visible](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed)
            return;
        Surface& surface = found->second;
        xcb_connection_t* c = connection_->get();
        surface.map_asked = visible;
        if (surface.popup) {
            surface.shown = visible;
            if (visible) {
                xcb_map_window(c, surface.window);
                surface.presenter->repaint();
                grab_for_popup(surface);
            } else {
                const bool had_grab = surface.grabbed;
                release_popup_grab(surface);
                xcb_unmap_window(c, surface.window);
                if (had_grab)
                    grab_newest_popup();
            }
            return;
        }
        if (!visible) {
            xcb_unmap_window(c, surface.window);
            // Withdrawn, as ICCCM asks, also when a window manager holds it.
            xcb_unmap_notify_event_t withdraw{};
            withdraw.response_type = XCB_UNMAP_NOTIFY;
            withdraw.event = connection_->root();
            withdraw.window = surface.window;
            xcb_send_event(c, 0, connection_->root(),
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                               XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&withdraw));
            return;
        }
        // No wait for the window manager: without one the window is on
        // screen at once and the frame goes straight in; with one, its
        // expose brings the frame whenever the map is granted.
        xcb_map_window(c, surface.window);
        surface.presenter->repaint();
        if (!surface.mapped_once) {
            surface.mapped_once = true;
            first_frame_out_ = true;
            // A window opened later gets its drop target at once.
            first_frame_done_ = false;
        }
    });
}

void X11Display::move_surface(SurfaceId id, BPoint left_top) {
    post([this, id, left_top](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed)
            return;
        // Our own move is not news to the window.
        found->second.position = BPoint(static_cast<float>(rounded(left_top.x)),
                                        static_cast<float>(rounded(left_top.y)));
        const uint32_t values[] = {static_cast<uint32_t>(rounded(left_top.x)),
                                   static_cast<uint32_t>(rounded(left_top.y))};
        xcb_configure_window(connection_->get(), found->second.window,
                             XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, values);
    });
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
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed)
            return;
        Surface& surface = found->second;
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
    });
}

void X11Display::close_surface(SurfaceId id) {
    {
        std::lock_guard guard(mutex_);
        clients_.erase(id);
    }
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (found == surfaces_.end())
            return;
        found->second.drop_target.reset();
        found->second.presenter.reset();
        const bool had_grab = found->second.grabbed;
        found->second.shown = false;
        if (live && !found->second.destroyed) {
            release_popup_grab(found->second);
            xcb_destroy_window(connection_->get(), found->second.window);
            if (had_grab)
                grab_newest_popup();
        }
        if (picking_ == id) {
            if (live && picker_)
                picker_->abandon();
            picking_.reset();
        }
        surfaces_.erase(found);
    });
}

X11Display::Surface* X11Display::surface_of(xcb_window_t window) {
    for (auto& [id, surface] : surfaces_)
        if (surface.window == window && !surface.destroyed)
            return &surface;
    return nullptr;
}

void X11Display::deliver(Surface& surface, BMessage message) {
    if (const std::shared_ptr<DisplayClient> client = surface.client.lock())
        client->deliver(std::move(message));
}

BPoint X11Display::window_point(int x, int y) const {
    return BPoint(static_cast<float>(x) / static_cast<float>(scale_),
                  static_cast<float>(y) / static_cast<float>(scale_));
}

void X11Display::ask_all_to_close() {
    if (surfaces_.empty()) {
        close_pending_ = true;
        return;
    }
    for (auto& [id, surface] : surfaces_)
        deliver(surface, BMessage(B_QUIT_REQUESTED));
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

void X11Display::window_moved(Surface& surface, BPoint where) {
    if (!std::isfinite(where.x) || !std::isfinite(where.y) || where == surface.position)
        return;
    surface.position = where;
    if (surface.drop_target)
        surface.drop_target->set_window_origin(rounded(where.x), rounded(where.y));
    BMessage message(B_WINDOW_MOVED);
    message.AddPoint("where", where);
    deliver(surface, std::move(message));
}

void X11Display::handle_event(const xcb_generic_event_t* event) {
    if (picker_ && picker_->active()) {
        std::optional<ScreenPickResult> done;
        if (picker_->handle_event(event, &done)) {
            if (done)
                end_screen_pick(*done);
            return;
        }
    }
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
    switch (event->response_type & 0x7f) {
    case 0:
        // An error no part above was waiting for: said once for its kind.
        if (const std::optional<std::string> line =
                errors_.note(*reinterpret_cast<const xcb_generic_error_t*>(event)))
            std::printf("%s: %s\n", program_name(), line->c_str());
        break;
    case XCB_EXPOSE: {
        const auto& expose = *reinterpret_cast<const xcb_expose_event_t*>(event);
        // The expose of our own map came before the put that followed the
        // map: that put has drawn it already.
        if (Surface* surface = surface_of(expose.window);
            surface && expose.count == 0 && !surface->presenter->drawn_after(expose.sequence))
            surface->presenter->repaint();
        return;
    }
    case XCB_CONFIGURE_NOTIFY: {
        const auto& configure = *reinterpret_cast<const xcb_configure_notify_event_t*>(event);
        Surface* surface = surface_of(configure.window);
        if (surface == nullptr)
            return;
        // The server's notice is relative to the parent, which may be a
        // window manager's frame; a synthetic one may come from any client
        // (one at -32768 would be stored and open every later start off
        // screen). Either way the server says where the window really is.
        if (!surface->resizable && !surface->popup)
            read_wm_state(*surface);
        if (!surface->fullscreen)
            window_moved(*surface, root_position(configure.window));
        return;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto& notify = *reinterpret_cast<const xcb_property_notify_event_t*>(event);
        Surface* surface = surface_of(notify.window);
        if (surface != nullptr && notify.atom == connection_->atoms()[Atom::net_wm_state] &&
            !surface->resizable && !surface->popup) {
            read_wm_state(*surface);
            if (!surface->fullscreen)
                window_moved(*surface, root_position(notify.window));
        }
        return;
    }
    case XCB_REPARENT_NOTIFY: {
        const auto& reparent = *reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        if (Surface* surface = surface_of(reparent.window))
            window_moved(*surface, root_position(reparent.window));
        return;
    }
    case XCB_DESTROY_NOTIFY: {
        const auto& destroyed = *reinterpret_cast<const xcb_destroy_notify_event_t*>(event);
        if (Surface* surface = surface_of(destroyed.window)) {
            // Destroyed by another client: closed without asking, so the
            // window quits the way a close does (and stores its settings).
            surface->destroyed = true;
            surface->presenter->abandon();
            deliver(*surface, BMessage(B_QUIT_REQUESTED));
        }
        return;
    }
    case XCB_CLIENT_MESSAGE: {
        const auto& message = *reinterpret_cast<const xcb_client_message_event_t*>(event);
        if (Surface* surface = surface_of(message.window))
            handle_client_message(*surface, message);
        return;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
        const auto& button = *reinterpret_cast<const xcb_button_press_event_t*>(event);
        Surface* surface = surface_of(button.event);
        const int32 bit = button_bit(button.detail);
        if (surface == nullptr || bit == 0)
            return;
        const bool down = (event->response_type & 0x7f) == XCB_BUTTON_PRESS;
        user_time_ = button.time;
        surface->buttons = down ? (surface->buttons | bit) : (surface->buttons & ~bit);
        deliver(*surface,
                mouse_message(down ? B_MOUSE_DOWN : B_MOUSE_UP,
                              window_point(button.event_x, button.event_y), surface->buttons));
        return;
    }
    case XCB_MOTION_NOTIFY: {
        const auto& motion = *reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        if (Surface* surface = surface_of(motion.event)) {
            surface->buttons = buttons_of(motion.state);
            deliver(*surface,
                    mouse_message(B_MOUSE_MOVED, window_point(motion.event_x, motion.event_y),
                                  surface->buttons));
        }
        return;
    }
    case XCB_ENTER_NOTIFY:
    case XCB_LEAVE_NOTIFY: {
        // The pointer crossing the edge is a move to where it crossed, so a
        // pressed button under it shows released when the pointer leaves.
        const auto& crossing = *reinterpret_cast<const xcb_enter_notify_event_t*>(event);
        Surface* surface = surface_of(crossing.event);
        if (surface == nullptr || crossing.mode != XCB_NOTIFY_MODE_NORMAL)
            return;
        deliver(*surface,
                mouse_message(B_MOUSE_MOVED, window_point(crossing.event_x, crossing.event_y),
                              buttons_of(crossing.state)));
        return;
    }
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        const auto& focus = *reinterpret_cast<const xcb_focus_in_event_t*>(event);
        Surface* surface = surface_of(focus.event);
        if (surface == nullptr)
            return;
        const std::optional<bool> focused = focus_change(focus, surface->focused);
        if (!focused)
            return;
        surface->focused = *focused;
        BMessage message(B_WINDOW_ACTIVATED);
        message.AddBool("active", *focused);
        deliver(*surface, std::move(message));
        return;
    }
    case XCB_KEY_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_key_press_event_t*>(event);
        user_time_ = press.time;
        if (Surface* surface = surface_of(press.event))
            if (std::optional<BMessage> key = keyboard_->key_press(press))
                deliver(*surface, std::move(*key));
        return;
    }
    default:
        return;
    }
}

void X11Display::drop_arrived(SurfaceId id, const XdndDrop& drop) {
    const auto found = surfaces_.find(id);
    if (found == surfaces_.end())
        return;
    const BPoint where = window_point(drop.x, drop.y);
    if (drop.content.colour)
        deliver(found->second, colour_drop_message(eight_bit(*drop.content.colour), where));
    DropParts parts;
    for (const std::string& text : drop.content.texts)
        parts.add_text(text);
    for (const std::string& path : drop.content.files)
        parts.add_file(path);
    parts.set_where(where);
    BMessage message = parts.message();
    if (message.what != 0)
        deliver(found->second, std::move(message));
}

void X11Display::handle_client_message(Surface& surface,
                                       const xcb_client_message_event_t& message) {
    const Atoms& atoms = connection_->atoms();
    if (message.type != atoms[Atom::wm_protocols] || message.format != 32)
        return;
    const xcb_atom_t protocol = message.data.data32[0];
    if (protocol == atoms[Atom::wm_delete_window]) {
        deliver(surface, BMessage(B_QUIT_REQUESTED));
    } else if (protocol == atoms[Atom::net_wm_ping]) {
        // Answered at once from this thread: the window manager sees we are
        // alive even while the window thread is busy.
        xcb_client_message_event_t pong = message;
        pong.response_type = XCB_CLIENT_MESSAGE;
        pong.window = connection_->root();
        xcb_send_event(connection_->get(), 0, connection_->root(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&pong));
    }
}

void X11Display::connection_lost() {
    std::vector<std::shared_ptr<DisplayClient>> windows;
    {
        std::lock_guard guard(mutex_);
        if (lost_)
            return;
        lost_ = true;
        for (const auto& [id, client] : clients_)
            if (std::shared_ptr<DisplayClient> window = client.lock())
                windows.push_back(std::move(window));
    }
    std::printf("%s: lost the connection to the display\n", program_name());
    for (auto& [id, surface] : surfaces_) {
        surface.destroyed = true;
        if (surface.presenter)
            surface.presenter->abandon();
    }
    fail_clipboard_reads();
    picking_.reset();
    for (const std::shared_ptr<DisplayClient>& window : windows)
        window->deliver(BMessage(B_QUIT_REQUESTED));
}

namespace {

SelectionName selection_of(ClipboardName name) {
    return name == ClipboardName::primary ? SelectionName::primary : SelectionName::clipboard;
}

} // namespace

void X11Display::write_clipboard(ClipboardName name, ClipboardContent content,
                                 std::function<void(bool held)> held) {
    post([this, name, content = std::move(content), held = std::move(held)](bool live) mutable {
        if (!live) {
            held(false);
            return;
        }
        if (!selection_owner_)
            selection_owner_ = std::make_unique<SelectionOwner>(
                connection_->port(), connection_->atoms(), connection_->root());
        if (content.empty()) {
            selection_owner_->release(selection_of(name));
            held(true);
            return;
        }
        SelectionData data;
        data.text = std::move(content.text);
        if (content.colour)
            data.colour = sixteen_bit(*content.colour);
        // own() has asked the server who holds it now, so the server has
        // taken it before held() lets the caller go on.
        const bool owned = selection_owner_->own(selection_of(name), std::move(data), user_time_);
        if (!owned)
            std::printf("%s: another program holds the clipboard\n", program_name());
        held(owned);
    });
}

void X11Display::read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) {
    post([this, name, done = std::move(done)](bool live) mutable {
        if (!live) {
            done({});
            return;
        }
        if (!selection_requester_)
            selection_requester_ = std::make_unique<SelectionRequester>(
                connection_->port(), connection_->atoms(), connection_->root(),
                [this](SelectionResult result) { clipboard_read(result); });
        clipboard_reads_[name].push_back(std::move(done));
        selection_requester_->request(selection_of(name), user_time_);
    });
}

void X11Display::start_drag(SurfaceId id, ClipboardContent content) {
    post([this, id, content = std::move(content)](bool live) mutable {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed)
            return;
        // Released before the drag could start: there is nothing to drag.
        if ((found->second.buttons & 1) == 0)
            return;
        if (!drag_out_)
            drag_out_ = std::make_unique<X11DragOut>(connection_->port(), connection_->atoms(),
                                                     connection_->root(), *keyboard_);
        SelectionData data;
        data.text = std::move(content.text);
        if (content.colour)
            data.colour = sixteen_bit(*content.colour);
        drag_out_->start(found->second.window, std::move(data), user_time_);
    });
}

void X11Display::clipboard_read(const SelectionResult& result) {
    const ClipboardName name =
        result.name == SelectionName::primary ? ClipboardName::primary : ClipboardName::clipboard;
    const auto waiting = clipboard_reads_.find(name);
    if (waiting == clipboard_reads_.end())
        return;
    std::vector<std::function<void(ClipboardContent)>> reads = std::move(waiting->second);
    clipboard_reads_.erase(waiting);
    ClipboardContent content;
    if (result.status == TransferStatus::timed_out || result.status == TransferStatus::too_large) {
        std::printf("clipboard not read: %s\n", transfer_status_text(result.status));
        content.failure_reported = true;
    }
    if (result.status == TransferStatus::received) {
        for (const std::string& part : result.content.texts)
            content.text += (content.text.empty() ? "" : "\n") + part;
        if (result.content.colour)
            content.colour = eight_bit(*result.content.colour);
        content.files = result.content.files;
    }
    for (auto& done : reads)
        done(content);
}

void X11Display::fail_clipboard_reads() {
    auto reads = std::move(clipboard_reads_);
    clipboard_reads_.clear();
    for (auto& [name, waiting] : reads)
        for (auto& done : waiting)
            done({});
}

// A menu takes every press and key while it is shown, so that a press
// anywhere else closes it. A grab another program holds leaves the menu
// working under the pointer.
void X11Display::grab_for_popup(Surface& surface) {
    xcb_connection_t* c = connection_->get();
    xcb_grab_pointer_reply_t* pointer = xcb_grab_pointer_reply(
        c,
        xcb_grab_pointer(c, 0, surface.window,
                         XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE |
                             XCB_EVENT_MASK_POINTER_MOTION,
                         XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC, XCB_NONE, XCB_NONE,
                         XCB_CURRENT_TIME),
        nullptr);
    const bool have_pointer = pointer != nullptr && pointer->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(pointer);
    xcb_grab_keyboard_reply_t* keyboard =
        xcb_grab_keyboard_reply(c,
                                xcb_grab_keyboard(c, 0, surface.window, XCB_CURRENT_TIME,
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC),
                                nullptr);
    const bool have_keyboard = keyboard != nullptr && keyboard->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(keyboard);
    surface.grabbed = have_pointer || have_keyboard;
}

void X11Display::release_popup_grab(Surface& surface) {
    if (!surface.grabbed)
        return;
    surface.grabbed = false;
    xcb_ungrab_keyboard(connection_->get(), XCB_CURRENT_TIME);
    xcb_ungrab_pointer(connection_->get(), XCB_CURRENT_TIME);
}

void X11Display::grab_newest_popup() {
    for (auto surface = surfaces_.rbegin(); surface != surfaces_.rend(); ++surface)
        if (surface->second.popup && surface->second.shown && !surface->second.destroyed) {
            grab_for_popup(surface->second);
            return;
        }
}

BPoint X11Display::screen_size() const {
    wait_until_ready();
    return screen_size_;
}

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
        picking_ = id;
    });
}

void X11Display::end_screen_pick(const ScreenPickResult& result) {
    std::optional<SurfaceId> id;
    id.swap(picking_);
    if (!id)
        return;
    const auto found = surfaces_.find(*id);
    if (found != surfaces_.end())
        deliver(found->second, screen_pick_message(result.status, result.colour, result.reason));
}
