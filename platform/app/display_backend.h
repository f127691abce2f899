#pragma once

// What a display provides to windows. A backend owns one display thread that
// makes every call into the display system; windows only hand it requests,
// which return at once and are carried out on that thread in the order they
// were made. The display thread never takes a window's lock: input goes back
// to a window only by posting messages to its queue.
//
// Selecting a backend: each backend library defines make_display_backend();
// the build names the one a program links (swatchwell_use_display: the SDL
// library for the program, the headless one for tests). display_backend()
// calls it once, at first use.

#include "platform/app/message.h"
#include "platform/support/geometry.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// One finished window image. Pixels are row-major, width * height of them,
// each 0xFFRRGGBB (always opaque).
struct DisplayFrame {
    int32 width = 0;
    int32 height = 0;
    std::vector<uint32> pixels;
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

struct SurfaceSpec {
    BPoint position; // left-top on screen
    int32 width = 0; // pixels
    int32 height = 0;
    std::string title;
    // The window class the desktop groups the window by (and matches to the
    // application's desktop entry); empty: the backend's default.
    std::string window_class{};
    SurfaceIcon icon{}; // no pixels: none
    bool resizable = false;
};

using SurfaceId = uint64;

// Input the display reports, as the messages it delivers (see app_defs.h):
//   B_MOUSE_DOWN / B_MOUSE_MOVED / B_MOUSE_UP  "where" (window coordinates), "buttons"
//   B_KEY_DOWN      "bytes": B_TAB, B_ENTER, B_BACKSPACE, B_ESCAPE, or typed text
//                   (Space arrives once, as text " "); "modifiers"
//   B_WINDOW_MOVED  "where": new left-top on screen
//   B_QUIT_REQUESTED  the close button
//   B_SIMPLE_DATA   a completed drop, built by DropParts (drop_parts.h)
//   DISPLAY_FLUSH_REQUEST  (headless tests only) "serial"
class DisplayBackend {
public:
    virtual ~DisplayBackend() = default;

    // B_OK when the display could be opened; otherwise the backend has
    // printed one line saying why.
    virtual status_t init_status() const { return B_OK; }

    // The surface is created, hidden, on the display thread; the id is valid
    // at once. The client is held weakly.
    virtual SurfaceId open_surface(const SurfaceSpec& layout,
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
};

// The input messages a display delivers, as listed above.
BMessage mouse_message(uint32 what, BPoint where, int32 buttons);
BMessage key_message(const std::string& bytes, int32 modifiers);

// Provided by the linked backend library.
std::unique_ptr<DisplayBackend> make_display_backend();
// Names the display session, so that single launch hands files only to an
// instance on the same display. It never connects to the display: a second
// start that hands its files over is done before any backend is made.
std::string display_session_name();

// The process's display, made by make_display_backend() at first use and
// kept until exit.
DisplayBackend& display_backend();
