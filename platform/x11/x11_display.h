// SPDX-License-Identifier: MIT
#pragma once

// The real display: one X window per surface, over xcb, presented from the
// window's cairo image with MIT-SHM or PutImage. The display thread is the
// only thread that talks to the server. It waits in poll() on the connection
// and a wake pipe, with no timeout unless a transfer is under way; requests
// from other threads are queued and wake it through the pipe, as SIGINT and
// SIGTERM do.
//
// The connection is opened at the first call that needs it (init_status()),
// so that a start which only hands its files over never touches the display.

#include "platform/app/display_backend.h"
#include "platform/x11/wake_pipe.h"
#include "platform/x11/window_placement.h"
#include "platform/x11/x_error_log.h"

#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

class X11Connection;
class X11Keyboard;
class X11Presenter;
class XdndTarget;
class X11DragOut;
class ScreenPicker;
class SelectionOwner;
class SelectionRequester;
struct SelectionResult;
struct XdndDrop;

class X11Display : public DisplayBackend {
public:
    X11Display();
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    status_t init_status() const override;
    int32 scale() const override;

    SurfaceId open_surface(const SurfaceSpec& layout, std::weak_ptr<DisplayClient> client) override;
    void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void set_visible(SurfaceId surface, bool visible) override;
    void move_surface(SurfaceId surface, BPoint left_top) override;
    void raise(SurfaceId surface) override;
    void close_surface(SurfaceId surface) override;
    void write_clipboard(ClipboardName name, ClipboardContent content,
                         std::function<void(bool held)> held) override;
    void read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) override;
    void start_drag(SurfaceId surface, ClipboardContent content) override;
    void pick_screen_colour(SurfaceId surface) override;
    BPoint screen_size() const override;

private:
    // A queued request. live is false when it cannot reach the display (never
    // opened, lost, shutting down): it is dropped, but a frame's presented()
    // still runs and a new window still hears that it must close.
    using Command = std::function<void(bool live)>;

    struct Surface {
        xcb_window_t window = XCB_NONE;
        std::weak_ptr<DisplayClient> client;
        std::unique_ptr<X11Presenter> presenter;
        std::unique_ptr<XdndTarget> drop_target; // from the first frame on
        BPoint position; // the content area's top-left on the root window, in pixels
        int32 buttons = 0;
        bool mapped_once = false;
        bool map_asked = false; // shown: frames go to the server, not only kept
        bool popup = false;     // a menu: takes the pointer and keyboard while shown
        bool grabbed = false;   // the popup holds them
        bool shown = false;     // a popup on screen
        bool focused = false;
        bool destroyed = false; // by another client
        bool resizable = false;
        // A window manager made the window fullscreen: its place then is
        // not the user's, and is not stored.
        bool fullscreen = false;
    };

    void start() const;
    // On the display thread.
    void run(std::promise<status_t>* opened);
    void loop();
    void wait_for_work();
    void create_window(SurfaceId id, const SurfaceSpec& layout,
                       const std::weak_ptr<DisplayClient>& client);
    std::vector<ScreenArea> monitors() const;
    void after_first_frame();
    bool frames_settled() const;
    void wait_deadline(std::optional<std::chrono::steady_clock::time_point>* deadline) const;
    void handle_event(const xcb_generic_event_t* event);
    void drop_arrived(SurfaceId id, const XdndDrop& drop);
    void handle_client_message(Surface& surface, const xcb_client_message_event_t& message);
    void window_moved(Surface& surface, BPoint where);
    void read_wm_state(Surface& surface);
    BPoint root_position(xcb_window_t window);
    Surface* surface_of(xcb_window_t window);
    void deliver(Surface& surface, BMessage message);
    BPoint window_point(int x, int y) const;
    void ask_all_to_close();
    void clipboard_read(const SelectionResult& result);
    void fail_clipboard_reads();
    void connection_lost();
    void grab_for_popup(Surface& surface);
    void release_popup_grab(Surface& surface);
    // A submenu gone, its menu takes the pointer and keyboard back.
    void grab_newest_popup();
    void end_screen_pick(const struct ScreenPickResult& result);

    // On any thread.
    void post(Command command);

    // The atoms, the scale and MIT-SHM, asked for once connected; the
    // connection's status is known before.
    void wait_until_ready() const;

    mutable std::once_flag started_;
    mutable status_t status_ = B_NO_INIT;
    std::promise<status_t> ready_promise_;
    std::shared_future<status_t> ready_ = ready_promise_.get_future().share();
    mutable int32 scale_ = 1;
    mutable BPoint screen_size_;
    mutable std::thread thread_;

    std::mutex mutex_;
    std::deque<Command> commands_;
    // Every open surface's window, so a lost display can close them all.
    std::map<SurfaceId, std::weak_ptr<DisplayClient>> clients_;
    SurfaceId next_id_ = 1;
    bool stopping_ = false;
    bool lost_ = false;

    WakePipe wake_;

    // Display thread only.
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11Keyboard> keyboard_;
    std::map<SurfaceId, Surface> surfaces_;
    // Made at first use: most runs never touch a clipboard.
    std::unique_ptr<SelectionOwner> selection_owner_;
    std::unique_ptr<SelectionRequester> selection_requester_;
    std::unique_ptr<X11DragOut> drag_out_; // made at the first drag
    std::unique_ptr<ScreenPicker> picker_;
    std::optional<SurfaceId> picking_; // the surface a pick under way answers
    // Reads waiting for each clipboard; the requester answers reads of one
    // clipboard made while one waits with a single result.
    std::map<ClipboardName, std::vector<std::function<void(ClipboardContent)>>> clipboard_reads_;
    xcb_timestamp_t user_time_ = XCB_CURRENT_TIME; // of the newest press
    bool first_frame_out_ = false;                 // the first window has been mapped
    bool first_frame_done_ = false;
    bool close_pending_ = false; // a signal came before any window existed
    XErrorLog errors_;           // what no part was waiting for
};
