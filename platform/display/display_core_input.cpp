// SPDX-License-Identifier: MIT
// What the driver reports, made into the windows' messages: input, focus,
// moves, closes, drops, and the display's loss.
#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/display/display_core.h"
#include "platform/support/program_name.h"

#include <cstdio>

// Turns the driver's reports about a surface into messages for its window. Most reports go through
// live_surface, so those for an unknown or destroyed surface are dropped. The button and focus
// state kept on the surface is updated before the message goes out, and start_drag later reads the
// same buttons. The loss of the connection ends everything at once: waiting clipboard callbacks
// are answered first, then the windows are told to quit.
void DisplayCore::pointer(SurfaceId id, PointerEvent event) {
    Surface* surface = live_surface(id);
    if (surface == nullptr)
        return;
    switch (event.action) {
    case PointerAction::press:
        // A press adds its bits and a release clears them: with 1 held, pressing 2 gives 3, and
        // releasing 1 then leaves 2. The message carries the state after the change.
        surface->buttons |= event.buttons;
        deliver(*surface, mouse_message(B_MOUSE_DOWN, event.where, surface->buttons));
        return;
    case PointerAction::release:
        surface->buttons &= ~event.buttons;
        deliver(*surface, mouse_message(B_MOUSE_UP, event.where, surface->buttons));
        return;
    case PointerAction::motion:
        // Motion reports the whole button state, so it replaces what was kept instead of adding to
        // it.
        surface->buttons = event.buttons;
        deliver(*surface, mouse_message(B_MOUSE_MOVED, event.where, surface->buttons));
        return;
    case PointerAction::crossing:
        // The pointer crossing the edge is a move to where it crossed, so a
        // pressed button under it shows released when the pointer leaves.
        deliver(*surface, mouse_message(B_MOUSE_MOVED, event.where, event.buttons));
        return;
    }
}

void DisplayCore::key_pressed(SurfaceId id, BMessage key) {
    if (Surface* surface = live_surface(id))
        deliver(*surface, std::move(key));
}

void DisplayCore::focus(SurfaceId id, bool focused) {
    Surface* surface = live_surface(id);
    // A report that repeats the known state is dropped, so the window hears only changes.
    if (surface == nullptr || surface->focused == focused)
        return;
    surface->focused = focused;
    BMessage message(B_WINDOW_ACTIVATED);
    message.AddBool("active", focused);
    deliver(*surface, std::move(message));
}

void DisplayCore::moved(SurfaceId id, BPoint left_top) {
    if (Surface* surface = live_surface(id)) {
        BMessage message(B_WINDOW_MOVED);
        message.AddPoint("where", left_top);
        deliver(*surface, std::move(message));
    }
}

void DisplayCore::placed(SurfaceId id, BPoint left_top) {
    if (Surface* surface = live_surface(id)) {
        BMessage message(B_WINDOW_MOVED);
        message.AddPoint("where", left_top);
        message.AddBool("placed", true);
        deliver(*surface, std::move(message));
    }
}

void DisplayCore::close_asked(SurfaceId id) {
    if (Surface* surface = live_surface(id))
        deliver(*surface, BMessage(B_QUIT_REQUESTED));
}

// Closed without asking: the window quits the way a close does (and stores
// its settings).
void DisplayCore::destroyed(SurfaceId id) {
    if (Surface* surface = live_surface(id)) {
        // From here live_surface refuses the surface, but its entry stays until close_surface
        // erases it.
        surface->destroyed = true;
        deliver(*surface, BMessage(B_QUIT_REQUESTED));
        surface_caught_up(id); // it publishes nothing more
    }
}

void DisplayCore::dropped(SurfaceId id, DisplayDrop drop) {
    const auto found = surfaces_.find(id);
    if (found == surfaces_.end())
        return;
    // Colour travels in a message of its own, texts and files together in another, so one drop can
    // deliver two.
    if (drop.colour)
        deliver(found->second, colour_drop_message(*drop.colour, drop.where));
    DropParts parts;
    for (const std::string& text : drop.texts)
        parts.add_text(text);
    for (const std::string& path : drop.files)
        parts.add_file(path);
    parts.set_where(drop.where);
    BMessage message = parts.message();
    if (message.what != 0)
        deliver(found->second, std::move(message));
}

void DisplayCore::connection_lost() {
    std::vector<std::shared_ptr<DisplayClient>> windows;
    {
        // The lock covers only the flag and the copying of the clients. The shared pointers keep
        // the windows alive, and deliver runs unlocked, so a window that calls open_surface or
        // close_surface from it does not block on this mutex.
        std::lock_guard guard(mutex_);
        if (lost_)
            return;
        lost_ = true;
        for (const auto& [id, client] : clients_)
            if (std::shared_ptr<DisplayClient> window = client.lock())
                windows.push_back(std::move(window));
    }
    std::printf("%s: lost the connection to the display\n", program_name());
    for (auto& [id, surface] : surfaces_)
        surface.destroyed = true;
    fail_clipboard_reads();
    for (const ClipboardName name : {ClipboardName::clipboard, ClipboardName::primary})
        clipboard_lost(name);
    picking_.reset();
    for (const std::shared_ptr<DisplayClient>& window : windows)
        window->deliver(BMessage(B_QUIT_REQUESTED));
}
