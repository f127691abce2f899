// SPDX-License-Identifier: MIT
#pragma once

// The real display's driver: one X window per surface, over xcb, presented
// from the window's cairo image with MIT-SHM or PutImage. DisplayCore runs
// it on its display thread, the only thread that talks to the server, and
// waits on the connection's descriptor. Events are translated in
// x11_input.cpp; the windows and the window manager's protocol are in
// x11_surfaces.cpp, the grabs and the pick in x11_grabs.cpp, the clipboards,
// drags and drops in x11_clipboard_bridge.cpp.

#include "platform/display/deadlines.h"
#include "platform/display/display_driver.h"
#include "platform/x11/pick/loupe_rest.h"
#include "platform/x11/port/x_error_log.h"
#include "platform/x11/window/window_placement.h"

#include <map>
#include <memory>
#include <vector>
#include <xcb/xcb.h>

class X11Connection;
class X11Keyboard;
class X11Presenter;
class XdndTarget;
class X11DragOut;
class ScreenPicker;
class PortalPickRelay;
class SelectionOwner;
class SelectionRequester;
struct SelectionResult;
struct XdndDrop;

class X11Display : public DisplayDriver {
public:
    X11Display();
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    bool open(DisplaySink& sink, Deadlines& deadlines,
              const std::function<void()>& meanwhile) override;
    int32 scale() const override;
    BPoint screen_size() const override;
    void close() override;
    bool catches_quit_signals() const override { return true; }

    void create_surface(SurfaceId id, const SurfaceLayout& layout) override;
    void present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void show(SurfaceId id) override;
    void hide(SurfaceId id) override;
    void move(SurfaceId id, BPoint left_top) override;
    void raise(SurfaceId id) override;
    void destroy_surface(SurfaceId id, bool window_alive) override;
    bool grab_for_popup(SurfaceId id) override;
    void release_popup_grab() override;
    std::optional<std::string> start_pick() override;
    void abandon_pick() override;
    bool own_clipboard(ClipboardName name, ClipboardContent content) override;
    void read_clipboard(ClipboardName name) override;
    void start_drag(SurfaceId id, ClipboardContent content) override;

    int fd() const override;
    void dispatch() override;
    void flush() override;
    bool before_wait() override;

private:
    struct Surface {
        xcb_window_t window = XCB_NONE;
        OnDeadlines<X11Presenter> presenter;
        OnDeadlines<XdndTarget> drop_target; // from the first frame on
        BPoint position; // the content area's top-left on the root window, in pixels
        bool mapped_once = false;
        bool seen_mapped = false; // the server's map notice arrived
        bool map_asked = false;   // shown: frames go to the server, not only kept
        bool popup = false;
        // As the server last said: what focus_change() weighs the next
        // focus event against.
        bool focused = false;
        bool destroyed = false; // by another client, or the connection lost
        bool resizable = false;
        // A window manager made the window fullscreen: its place then is
        // not the user's, and is not stored.
        bool fullscreen = false;
    };

    std::vector<ScreenArea> monitors() const;
    void after_first_frame();
    bool frames_settled() const;
    void handle_event(const xcb_generic_event_t* event);
    void drop_arrived(SurfaceId id, const XdndDrop& drop);
    void handle_client_message(SurfaceId id, const xcb_client_message_event_t& message);
    void window_moved(SurfaceId id, Surface& surface, BPoint where);
    void read_wm_state(Surface& surface);
    BPoint root_position(xcb_window_t window);
    // The live surface of a window, or nothing (0).
    SurfaceId surface_of(xcb_window_t window) const;
    Surface* find(SurfaceId id);
    BPoint window_point(int x, int y) const;
    void clipboard_read(const SelectionResult& result);
    void connection_lost();
    // On Xwayland: the desktop portal picks (x11_grabs.cpp).
    std::optional<std::string> start_portal_pick();
    std::string portal_parent_window() const;
    // Tells the core of a screen reader's bus on the root window, if any.
    void report_accessibility_bus();

    DisplaySink* sink_ = nullptr;
    Deadlines* deadlines_ = nullptr;
    std::unique_ptr<X11Connection> connection_;
    std::unique_ptr<X11Keyboard> keyboard_;
    int32 scale_ = 1;
    std::map<SurfaceId, Surface> surfaces_;
    // Made at first use: most runs never touch a clipboard.
    OnDeadlines<SelectionOwner> selection_owner_;
    OnDeadlines<SelectionRequester> selection_requester_;
    OnDeadlines<X11DragOut> drag_out_; // made at the first drag
    std::unique_ptr<ScreenPicker> picker_;
    OnDeadlines<LoupeRest> loupe_rest_; // made at the first pick
    std::optional<bool> xwayland_;      // asked at the first pick
    std::unique_ptr<PortalPickRelay> portal_pick_;
    xcb_timestamp_t user_time_ = XCB_CURRENT_TIME; // of the newest press or key
    bool first_frame_out_ = false;                 // the first window has been mapped
    bool first_frame_done_ = false;
    XErrorLog errors_; // what no part was waiting for
};
