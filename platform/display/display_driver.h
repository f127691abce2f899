// SPDX-License-Identifier: MIT
#pragma once

// What a display system must do for DisplayCore, and the sink it reports to.
// The core calls a driver's open() on the thread that first needs the
// display, before the display thread exists, and everything else only on
// its display thread; a driver calls its sink only from there (from
// dispatch(), or from a request the core made).
// A driver keeps only what its display system needs (its windows, its
// protocol machines); which surface is shown, focused, grabbed or picking,
// and which window hears of it, is the core's.

#include "platform/app/display_backend.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

class Deadlines;

// A change of the pointer in a surface. press and release name the one
// button (1 primary, 2 secondary, 4 middle); motion and crossing give every
// button held, as the display system reports them. A crossing (the pointer
// leaving or entering) shows its buttons to the window but is not news about
// which are held.
enum class PointerAction { press, release, motion, crossing };

struct PointerEvent {
    PointerAction action = PointerAction::motion;
    BPoint where; // window units
    int32 buttons = 0;
};

// What a drop carried, in the display system's own parts: a colour, texts
// (a text that lists file URIs is files) and files.
struct DisplayDrop {
    std::optional<rgb_color> colour;
    std::vector<std::string> texts;
    std::vector<std::string> files;
    BPoint where; // window units
};

// What a clipboard read brought: its parts, or failure (set: the reason
// for the console line).
struct ClipboardRead {
    std::vector<std::string> texts;
    std::optional<rgb_color> colour;
    std::vector<std::string> files;
    std::optional<std::string> failure;
};

// A key press or release as a screen reader's registry hears of it.
struct DeviceKey {
    bool pressed = true;
    uint32 keysym = 0;
    uint32 keycode = 0;   // the hardware code
    uint32 modifiers = 0; // the display system's modifier state
    int32 time = 0;       // the display system's time of it, in ms
    std::string text;     // what it types, else its keysym's name
    bool is_text = false;
};

class DisplaySink {
public:
    virtual void pointer(SurfaceId surface, PointerEvent event) = 0;
    virtual void key_pressed(SurfaceId surface, BMessage key) = 0; // a key_message()
    // Every key press and release of a display that can tell them, with
    // what a press means to a window (typed, a key_message()); nothing for a
    // release or a key that means nothing to one. A screen reader's
    // keystroke listeners hear of it first and may keep it from the window.
    virtual void device_key(SurfaceId surface, DeviceKey key, std::optional<BMessage> typed) = 0;
    virtual void focus(SurfaceId surface, bool focused) = 0;
    virtual void moved(SurfaceId surface, BPoint left_top) = 0; // screen pixels
    // The driver's own placement put a new surface elsewhere than asked (a
    // place no monitor shows): the window learns where it is, and that
    // nobody moved it.
    virtual void placed(SurfaceId surface, BPoint left_top) = 0; // screen pixels
    virtual void close_asked(SurfaceId surface) = 0;
    // Gone without our asking (another client destroyed it).
    virtual void destroyed(SurfaceId surface) = 0;
    virtual void dropped(SurfaceId surface, DisplayDrop drop) = 0;
    // The end of the pick started by start_pick(): B_OK with the colour,
    // B_CANCELED, or B_ERROR with the reason.
    virtual void pick_ended(status_t status, rgb_color colour, const std::string& reason) = 0;
    // A pick under way: the colour under the pointer, which has rested on it
    // for a moment (for a screen reader to say).
    virtual void pick_resting(rgb_color colour) = 0;
    // Another program took a clipboard we held.
    virtual void clipboard_lost(ClipboardName name) = 0;
    // The answer to one read_clipboard().
    virtual void clipboard_arrived(ClipboardName name, ClipboardRead read) = 0;
    // The display is gone: nothing more reaches it.
    virtual void connection_lost() = 0;
    // The one call from any thread: work run on the display thread in order
    // with the core's requests (an answer from a thread of the driver's
    // own); dropped unrun once the display is gone or closing.
    virtual void post_to_display_thread(std::function<void()> work) = 0;
    // A screen reader's accessibility bus, at this D-Bus address, as the
    // display system names it (found at start or appearing later).
    virtual void accessibility_bus(const std::string& address) = 0;

protected:
    ~DisplaySink() = default;
};

class DisplayDriver {
public:
    virtual ~DisplayDriver() = default;

    // Connects. meanwhile() may be called once, while the server answers
    // the start's questions (they are sent, their answers not yet read),
    // for the caller's own work. false: it could not be opened, and the
    // driver has printed one line saying why.
    virtual bool open(DisplaySink& sink, Deadlines& deadlines,
                      const std::function<void()>& meanwhile) = 0;
    // Valid after a successful open(); asked from any thread.
    virtual int32 scale() const = 0;
    virtual BPoint screen_size() const = 0;
    // Gives back everything before the display thread ends.
    virtual void close() = 0;
    // Whether the core catches SIGINT and SIGTERM to close the windows.
    virtual bool catches_quit_signals() const { return false; }

    virtual void create_surface(SurfaceId surface, const SurfaceLayout& layout) = 0;
    // presented() exactly once, as DisplayBackend::present() promises.
    virtual void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                         std::function<void()> presented) = 0;
    virtual void show(SurfaceId surface) = 0;
    virtual void hide(SurfaceId surface) = 0;
    virtual void move(SurfaceId surface, BPoint left_top) = 0;
    virtual void raise(SurfaceId surface) = 0;
    // Forgets the surface; its window is destroyed too unless it is gone
    // already (window_alive false: destroyed by others or the display lost).
    virtual void destroy_surface(SurfaceId surface, bool window_alive) = 0;

    // A pop-up takes the pointer and keyboard: true when it has either.
    virtual bool grab_for_popup(SurfaceId surface) = 0;
    virtual void release_popup_grab() = 0;

    // Starts a screen pick, ended through pick_ended(); the reason when the
    // pointer could not be taken.
    virtual std::optional<std::string> start_pick() = 0;
    virtual void abandon_pick() = 0;

    // Holds the content on the clipboard; false when the display would not
    // give it to us. Empty content gives it up.
    virtual bool own_clipboard(ClipboardName name, ClipboardContent content) = 0;
    // Reads it; the answer comes through clipboard_arrived(), perhaps at
    // once. Reads made while one is under way may share one answer.
    virtual void read_clipboard(ClipboardName name) = 0;
    // The surface's press is held.
    virtual void start_drag(SurfaceId surface, ClipboardContent content) = 0;

    // The event source: a descriptor to wait on (-1: none), dispatch()
    // reading and handling whatever is pending, and flush() sending what the
    // core's requests asked for.
    virtual int fd() const { return -1; }
    virtual void dispatch() {}
    virtual void flush() {}
    // Called before the core waits: true when the driver did work that
    // calls for another turn instead (the first frame settling).
    virtual bool before_wait() { return false; }
};
