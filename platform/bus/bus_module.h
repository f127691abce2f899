// SPDX-License-Identifier: MIT
#pragma once

// The boundary to the D-Bus module, a shared object opened with dlopen only
// when a screen reader runs or a screen pick needs the desktop portal, so that
// a start maps no D-Bus library. Plain C types only: the module and the
// program may each carry their own C++ runtime, and nothing is thrown, freed
// or kept across the boundary beyond a call (the module copies what it
// keeps). The module answers on threads of its own; every callback may run
// on any thread and must only hand its values on.

#include "platform/support/accessible_roles.h"

#include <cstddef>
#include <cstdint>

extern "C" {

// Raised whenever a struct below or a function's meaning changes: a module
// of another version is not used.
inline constexpr std::uint32_t bus_module_abi_version = 6;

// ---- The desktop portal's colour pick ----

enum bus_pick_status : std::uint32_t {
    bus_pick_picked = 0,    // red, green and blue hold the colour, each 0..1 (sRGB)
    bus_pick_cancelled = 1, // the user cancelled
    bus_pick_failed = 2,    // reason says why (no portal, no bus, refused)
};

// Called exactly once for each pick.
typedef void (*bus_pick_done)(void* context, std::uint32_t status, double red, double green,
                              double blue, const char* reason);

// ---- Accessibility (AT-SPI2) ----

// The roles and state bits of platform/support/accessible_roles.h, the
// program's own numbers for them.
enum bus_a11y_role : std::uint32_t {
#define BUS_ROLE_ENUMERATOR(name, ...) bus_role_##name,
    ACCESSIBLE_ROLES(BUS_ROLE_ENUMERATOR)
#undef BUS_ROLE_ENUMERATOR
};

enum bus_a11y_state : std::uint64_t {
#define BUS_STATE_ENUMERATOR(name, bit, ...) bus_state_##name = std::uint64_t{1} << bit,
    ACCESSIBLE_STATES(BUS_STATE_ENUMERATOR)
#undef BUS_STATE_ENUMERATOR
};

// One accessible object. Pointers are valid only during the call that
// passes them.
struct bus_a11y_node {
    std::uint32_t id;     // stable while the control lives; never 0
    std::uint32_t parent; // the id of its parent; 0: a child of the window's frame
    std::uint32_t role;   // bus_a11y_role
    std::uint64_t states; // bus_a11y_state bits
    const char* name;     // never NULL
    const char* description;
    const char* text;          // the Text interface's contents; NULL: no Text
    const char* action;        // the one action's name ("click"); NULL: no Action
    const char* key_binding;   // the action's key binding, e.g. "<Alt>s"; may be NULL
    std::uint32_t labelled_by; // the id of its label; 0: none
    // In screen pixels.
    std::int32_t x, y, width, height;
    // A table: its children in each row, in reading order; 0: no rows.
    std::uint32_t columns;
    // A spin button: the value it holds (Value's CurrentValue).
    std::int32_t value;
};

// One window with all its objects, in the order of the children.
struct bus_a11y_window {
    std::uint64_t surface; // the display's id for it; never 0
    const char* title;
    std::uint32_t role;   // bus_role_frame, or bus_role_popup_menu for a menu
    std::uint64_t states; // bus_state_active while it has the keyboard focus
    std::int32_t x, y, width, height;
    const bus_a11y_node* nodes;
    std::size_t node_count;
};

enum bus_a11y_request : std::uint32_t {
    bus_request_click = 0,    // an Action's doAction
    bus_request_set_text = 1, // EditableText: text is the new contents
    bus_request_select = 2,   // Selection: select the node
    bus_request_focus = 3,    // Component GrabFocus
};

struct bus_a11y_bridge;

struct bus_a11y_host {
    void* context;
    const char* application_name; // the application's accessible name
    const char* toolkit_version;
    // A screen reader asks for what the user could do by hand. Nonzero when
    // it was taken; 0 when too many of its requests wait already (the
    // reader is told so).
    int (*request)(void* context, std::uint64_t surface, std::uint32_t node, std::uint32_t request,
                   const char* text);
    // Whether some client listens for keystrokes (a screen reader does):
    // only then are keys asked about (a11y_key). Told on each change, from
    // the bridge's thread.
    void (*keys_wanted)(void* context, bool wanted);
    // The answer for a11y_key's serial: whether a listener consumed the
    // key (it must then not reach the window). Always given once for each
    // key asked about, false when the listeners did not answer in time or
    // the bridge ended. From the bridge's thread.
    void (*key_answered)(void* context, std::uint64_t serial, bool consumed);
    // The bus closed the connection: the bridge serves nothing more and
    // waits for a11y_stop. Called once, on the bridge's thread; may be NULL.
    void (*bus_lost)(void* context, bus_a11y_bridge* bridge);
    // Nonzero: a11y_start says nothing on the console when it cannot join
    // (the host is trying again while the bus is away).
    int quiet;
    // A client has asked something or listens for what we send: publish
    // from now on, every window, then a11y_published_all. Until then the
    // bridge keeps nothing published (a bus that runs always costs nothing
    // while nobody reads it). Called once, on the bridge's thread. NULL:
    // the host publishes from the start, and the bridge keeps all of it.
    void (*wanted)(void* context, bus_a11y_bridge* bridge);
};

// A key as the registry's listeners hear of it.
enum bus_a11y_key_type : std::uint32_t { bus_key_pressed = 0, bus_key_released = 1 };
struct bus_a11y_key {
    std::uint32_t type;      // bus_a11y_key_type
    std::int32_t keysym;     // the X keysym the key gives
    std::uint32_t keycode;   // the hardware code
    std::uint32_t modifiers; // the X modifier state
    std::int32_t timestamp;  // the X server's time of the key, in ms
    const char* text;        // what it types, else the keysym's name; never NULL
    bool is_text;            // text is what it types
};

// ---- The module ----

struct bus_module {
    std::uint32_t abi_version; // bus_module_abi_version

    // Asks the desktop portal for a colour from the screen. parent_window is
    // "x11:<hex window id>" or empty.
    void (*pick_colour)(const char* parent_window, bus_pick_done done, void* context);

    // Joins the accessibility bus at bus_address (a D-Bus address) and
    // registers the application; NULL when it could not (the module has said
    // why on the console). The host is copied.
    bus_a11y_bridge* (*a11y_start)(const char* bus_address, const bus_a11y_host* host);
    // The window's whole state now; the bridge tells listeners what changed
    // since the window's last one (focus, states, text, names).
    void (*a11y_publish)(bus_a11y_bridge* bridge, const bus_a11y_window* window);
    // The window is gone.
    void (*a11y_close)(bus_a11y_bridge* bridge, std::uint64_t surface);
    void (*a11y_stop)(bus_a11y_bridge* bridge);
    // Something the user should hear now (a save's notice, a pick's
    // outcome): an Announcement from the focused object of the active
    // window, for listeners of object:announcement.
    void (*a11y_announce)(bus_a11y_bridge* bridge, const char* text);
    // Asks the keystroke listeners about a key (host keys_wanted said some
    // listen); the answer comes to host key_answered with the serial.
    // False when the bridge cannot ask (it has ended): the key is the
    // window's then.
    bool (*a11y_key)(bus_a11y_bridge* bridge, const bus_a11y_key* key, std::uint64_t serial);
    // What changed since the window's last a11y_publish or a11y_update: its
    // own fields, and the nodes given, each replacing the one of its id
    // (the others, their order and the tree stay as they were).
    void (*a11y_update)(bus_a11y_bridge* bridge, const bus_a11y_window* changed);
    // Every window has published since host wanted: the calls held until
    // then are answered. The bridge answers them anyway after a short wait.
    void (*a11y_published_all)(bus_a11y_bridge* bridge);
};

// The module's one exported symbol.
const bus_module* bus_module_entry(void);
}
