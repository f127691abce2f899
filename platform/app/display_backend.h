// SPDX-License-Identifier: MIT
#pragma once

// What a display provides to windows. A backend owns one display thread that
// makes every call into the display system; windows only hand it requests,
// which return at once and are carried out on that thread in the order they
// were made. The display thread never takes a window's lock: input goes back
// to a window only by posting messages to its queue.
//
// Selecting a backend: each backend registers itself by name, and the
// program chooses among those it links when it starts (display_registry.h).

#include "platform/app/accessible.h"
#include "platform/app/message.h"
#include "platform/support/geometry.h"
#include "platform/support/rgb_color.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One finished window image. Pixels are row-major, width * height of them,
// each 0xFFRRGGBB (always opaque): the frame's own, or those of the window's
// backing store (shown), which the window no longer changes while a frame
// shows them, so that a frame costs no copy of its own.
struct DisplayFrame {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32> pixels;
    std::shared_ptr<const std::vector<uint32>> shown;
    const std::vector<uint32>& words() const { return shown ? *shown : pixels; }
    // Non-zero: this frame answers the DISPLAY_FLUSH_REQUEST with that serial.
    int64 flush_serial = 0;
};

// The window side of a surface. deliver() is called on the display thread;
// it posts the message to the window's queue (or drops it when the window is
// gone) and never blocks.
class DisplayClient {
public:
    virtual ~DisplayClient() = default;
    virtual void deliver(BMessage message) = 0;
};

// A picture of the window for the desktop (task bar, window switcher).
// Pixels are row-major, width * height of them, each 0xAARRGGBB.
struct SurfaceIcon {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32> pixels;
};

using SurfaceId = uint64;

struct SurfaceLayout {
    BPoint position; // left-top on screen
    int32 width = 0; // pixels (units times the display's scale)
    int32 height = 0;
    std::string title;
    // The window class the desktop groups the window by (and matches to the
    // application's desktop entry); empty: the backend's default.
    std::string window_class{};
    std::vector<SurfaceIcon> icons{}; // the same picture at the sizes the desktop may show
    bool resizable = false;
    // A pop-up menu: no frame, not managed by the desktop, and while it is
    // shown every press and key goes to it (a press outside it arrives at a
    // point outside its bounds).
    bool popup = false;
    // A dialog of that surface: the desktop keeps it above its owner, which
    // goes on taking input. 0: a window of its own.
    SurfaceId dialog_of = 0;
};

// The two clipboards a desktop shares between programs: the one cut, copy
// and paste use, and the primary selection (the text last selected).
enum class ClipboardName { clipboard, primary };

struct ClipboardContent {
    std::string text; // UTF-8; empty: no text
    std::optional<rgb_color> colour;
    // Local files the clipboard lists (a file manager's Copy): read as the
    // files of a drop. Only ever read from a clipboard, never written.
    std::vector<std::string> files{};
    // The read failed and the display has already said why on the console.
    bool failure_reported = false;

    bool empty() const { return text.empty() && !colour && files.empty(); }
    bool operator==(const ClipboardContent&) const = default;
};

// Input the display reports, as the messages it delivers (see app_defs.h):
//   B_MOUSE_DOWN / B_MOUSE_MOVED / B_MOUSE_UP  "where" (window coordinates), "buttons"
//   B_KEY_DOWN      "bytes": B_TAB, B_ENTER, B_BACKSPACE, B_ESCAPE, or typed text
//                   (Space arrives once, as text " "); "modifiers"
//   B_WINDOW_MOVED  "where": new left-top on screen (in screen pixels);
//                   "placed" true when the display put a new window there
//                   itself, since the place it was given is on no monitor
//   B_WINDOW_ACTIVATED  "active": keyboard focus taken or lost
//   B_QUIT_REQUESTED  the close button
//   B_SIMPLE_DATA   a completed drop of text or files, built by DropParts
//                   (drop_parts.h), with "where" it was dropped
//   B_PASTE         a dropped colour, built by colour_drop_message(); a paste
//                   (BClipboard::PasteInto) arrives with this code too
//   B_SCREEN_PICKED the answer to pick_screen_colour(), see screen_pick_message()
//   DISPLAY_FLUSH_REQUEST  (headless tests only) "serial"
//   B_ACCESSIBILITY_ON, B_ACCESSIBLE_REQUEST  a screen reader (accessible.h)
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // B_OK when the display could be opened; otherwise the backend has
    // printed one line saying why. The first of these three (or the first
    // request) opens the display: not const.
    virtual status_t init_status() { return B_OK; }

    // Screen pixels to a window unit: windows are drawn that many times
    // larger (a high-density screen), and input points are given in units.
    // Positions on screen stay in pixels.
    virtual int32 scale() { return 1; }

    // The surface is created, hidden, on the display thread; the id is valid
    // at once. The client is held weakly.
    virtual SurfaceId open_surface(const SurfaceLayout& layout,
                                   std::weak_ptr<DisplayClient> client) = 0;
    // Shows the frame. presented() is called exactly once on the display
    // thread, after the frame is on screen or when it was dropped (surface
    // closed, display gone).
    virtual void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                         std::function<void()> presented) = 0;
    virtual void set_visible(SurfaceId surface, bool visible) = 0;
    virtual void move_surface(SurfaceId, BPoint /*left_top*/) {}
    virtual void raise(SurfaceId) {}
    virtual void close_surface(SurfaceId surface) = 0;

    // The clipboard holds content for every program from now on (empty
    // content gives it up). held() is called exactly once on the display
    // thread, once others asking for the clipboard reach us: false when the
    // display would not give it to us. Default: no clipboard to hold it in.
    virtual void write_clipboard(ClipboardName, ClipboardContent,
                                 std::function<void(bool held)> held) {
        held(false);
    }
    // What the clipboard holds, handed to done() exactly once on the display
    // thread: empty when nothing usable is there or its holder did not answer
    // in time. Default: always empty.
    virtual void read_clipboard(ClipboardName, std::function<void(ClipboardContent)> done) {
        done({});
    }
    // lost() is called once on the display thread when another program
    // takes the clipboard we hold, or the display goes. Default: never.
    virtual void watch_clipboard_loss(ClipboardName, std::function<void()> /*lost*/) {}

    // Drags the content out of the surface toward other programs, from the
    // press that is still held in it until that button goes up (Escape
    // cancels). Dropping it back onto the surface it came from does nothing.
    // Ignored when the button is already up. Default: no drags.
    virtual void start_drag(SurfaceId, ClipboardContent) {}
    // Lets the user pick a colour anywhere on the screen: the pointer is
    // taken with a crosshair until a primary click (the pixel under it is
    // the answer), or Escape or a secondary click (cancelled). The surface's
    // window gets exactly one B_SCREEN_PICKED; a second request while one
    // runs is answered by the one under way.
    virtual void pick_screen_colour(SurfaceId surface) = 0;

    // The screen's size in pixels; (0, 0) when unknown.
    virtual BPoint screen_size() { return BPoint(0, 0); }

    // The window's whole accessible state now, for a screen reader. Windows
    // call it only after the display told them one listens
    // (B_ACCESSIBILITY_ON). Default: no screen reader to tell.
    virtual void publish_accessible(SurfaceId, AccessibleWindow) {}
    // What changed since the window's last publish or update: its own
    // fields, and the nodes given, each in place of the one of its id.
    virtual void update_accessible(SurfaceId, AccessibleWindow) {}
    // Something a screen reader should say now; nothing without one. Any
    // thread.
    virtual void announce(const std::string&) {}
    // The window took one of the screen reader's requests
    // (B_ACCESSIBLE_REQUEST) off its queue: a display keeps only a few
    // waiting for each window and refuses the reader more. Any thread.
    virtual void accessible_request_taken(SurfaceId) {}
};

// The input messages a display delivers, as listed above.
BMessage mouse_message(uint32 what, BPoint where, int32 buttons);
BMessage key_message(const std::string& bytes, int32 modifiers);
// The B_PASTE message of a colour dropped at a point of the window.
BMessage colour_drop_message(rgb_color colour, BPoint where);

// The answer to a screen pick: "status" (int32) B_OK with "RGBColor" (the
// picked colour, alpha 255), B_CANCELED, or B_ERROR with "reason" (text for
// the console line) when the pointer could not be taken.
BMessage screen_pick_message(status_t status, rgb_color colour = {},
                             const std::string& reason = {});

// Names the display session, so that single launch hands files only to an
// instance on the same display: the chosen display's. It never connects to
// the display: a second start that hands its files over is done before any
// backend is made.
std::string display_session_name();

// The process's display, made by the chosen registration at first use and
// never destroyed.
DisplayBackend& display_backend();

// Work that readies the first frame without the display (the fonts' files
// read), done by the starting thread while the display thread connects
// instead of after it. It prints nothing: a start without a display says
// only that. Set before the display opens (static initialisation).
void set_work_while_connecting(void (*work)());
void run_work_while_connecting();
