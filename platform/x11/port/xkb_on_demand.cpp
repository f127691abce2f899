// SPDX-License-Identifier: MIT
// The keyboard's libraries (xkbcommon, its X11 part and xcb's XKB extension)
// are not linked: they are opened when the keyboard is first set up, once
// the first frame is on screen, so a start maps and relocates three
// libraries fewer before it. Each function the keyboard calls is defined
// here with the library's own declaration and forwards to the library's;
// one that cannot be found fails the way the library reports failure (no
// XKB, no keymap), and keys then do nothing, as without XKB on the server.

#include "platform/support/library_function.h"
#include "platform/x11/port/xcb_xkb.h"

#include <dlfcn.h>
#include <type_traits>
#include <xkbcommon/xkbcommon-x11.h>
#include <xkbcommon/xkbcommon.h>

namespace {

enum class Library { common, x11, xcb_xkb };

void* open_library(Library library) {
    // Opened once each, kept for the life of the process.
    static void* const common = dlopen("libxkbcommon.so.0", RTLD_NOW | RTLD_LOCAL);
    static void* const x11 = dlopen("libxkbcommon-x11.so.0", RTLD_NOW | RTLD_LOCAL);
    static void* const xcb_xkb = dlopen("libxcb-xkb.so.1", RTLD_NOW | RTLD_LOCAL);
    switch (library) {
    case Library::common:
        return common;
    case Library::x11:
        return x11;
    case Library::xcb_xkb:
        return xcb_xkb;
    }
    return nullptr;
}

// The library's function of that name, as a pointer of our declaration's
// type; null when it is not there.
template <typename Function> Function* find(Library library, const char* name) {
    return library_function<Function>(open_library(library), name);
}

} // namespace

#define FIND_REAL_FUNCTION(library, name)                                                          \
    static decltype(&name) const real = find<std::remove_pointer_t<decltype(&name)>>(library, #name)

xkb_context* xkb_context_new(xkb_context_flags flags) {
    FIND_REAL_FUNCTION(Library::common, xkb_context_new);
    return real != nullptr ? real(flags) : nullptr;
}

void xkb_context_unref(xkb_context* context) {
    FIND_REAL_FUNCTION(Library::common, xkb_context_unref);
    if (real != nullptr)
        real(context);
}

void xkb_keymap_unref(xkb_keymap* keymap) {
    FIND_REAL_FUNCTION(Library::common, xkb_keymap_unref);
    if (real != nullptr)
        real(keymap);
}

void xkb_state_unref(xkb_state* state) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_unref);
    if (real != nullptr)
        real(state);
}

// Only the tests' keymaps, which have no server's state to start from.
xkb_state* xkb_state_new(xkb_keymap* keymap) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_new);
    return real != nullptr ? real(keymap) : nullptr;
}

xkb_state_component xkb_state_update_mask(xkb_state* state, xkb_mod_mask_t depressed_mods,
                                          xkb_mod_mask_t latched_mods, xkb_mod_mask_t locked_mods,
                                          xkb_layout_index_t depressed_layout,
                                          xkb_layout_index_t latched_layout,
                                          xkb_layout_index_t locked_layout) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_update_mask);
    return real != nullptr ? real(state, depressed_mods, latched_mods, locked_mods,
                                  depressed_layout, latched_layout, locked_layout)
                           : xkb_state_component{};
}

xkb_keysym_t xkb_state_key_get_one_sym(xkb_state* state, xkb_keycode_t key) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_key_get_one_sym);
    return real != nullptr ? real(state, key) : XKB_KEY_NoSymbol;
}

int xkb_state_key_get_utf8(xkb_state* state, xkb_keycode_t key, char* buffer, size_t size) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_key_get_utf8);
    if (real != nullptr)
        return real(state, key, buffer, size);
    if (size > 0)
        buffer[0] = '\0';
    return 0;
}

int xkb_keysym_get_name(xkb_keysym_t keysym, char* buffer, size_t size) {
    FIND_REAL_FUNCTION(Library::common, xkb_keysym_get_name);
    if (real != nullptr)
        return real(keysym, buffer, size);
    if (size > 0)
        buffer[0] = '\0';
    return -1;
}

int xkb_state_mod_name_is_active(xkb_state* state, const char* name, xkb_state_component type) {
    FIND_REAL_FUNCTION(Library::common, xkb_state_mod_name_is_active);
    return real != nullptr ? real(state, name, type) : -1;
}

xkb_keymap* xkb_keymap_new_from_names(xkb_context* context, const xkb_rule_names* names,
                                      xkb_keymap_compile_flags flags) {
    FIND_REAL_FUNCTION(Library::common, xkb_keymap_new_from_names);
    return real != nullptr ? real(context, names, flags) : nullptr;
}

xkb_layout_index_t xkb_keymap_num_layouts_for_key(xkb_keymap* keymap, xkb_keycode_t key) {
    FIND_REAL_FUNCTION(Library::common, xkb_keymap_num_layouts_for_key);
    return real != nullptr ? real(keymap, key) : 0;
}

int xkb_keymap_key_get_syms_by_level(xkb_keymap* keymap, xkb_keycode_t key,
                                     xkb_layout_index_t layout, xkb_level_index_t level,
                                     const xkb_keysym_t** syms_out) {
    FIND_REAL_FUNCTION(Library::common, xkb_keymap_key_get_syms_by_level);
    if (real != nullptr)
        return real(keymap, key, layout, level, syms_out);
    *syms_out = nullptr;
    return 0;
}

int xkb_x11_setup_xkb_extension(xcb_connection_t* connection, uint16_t major_xkb_version,
                                uint16_t minor_xkb_version, xkb_x11_setup_xkb_extension_flags flags,
                                uint16_t* major_xkb_version_out, uint16_t* minor_xkb_version_out,
                                uint8_t* base_event_out, uint8_t* base_error_out) {
    FIND_REAL_FUNCTION(Library::x11, xkb_x11_setup_xkb_extension);
    return real != nullptr
               ? real(connection, major_xkb_version, minor_xkb_version, flags,
                      major_xkb_version_out, minor_xkb_version_out, base_event_out, base_error_out)
               : 0;
}

int32_t xkb_x11_get_core_keyboard_device_id(xcb_connection_t* connection) {
    FIND_REAL_FUNCTION(Library::x11, xkb_x11_get_core_keyboard_device_id);
    return real != nullptr ? real(connection) : -1;
}

xkb_keymap* xkb_x11_keymap_new_from_device(xkb_context* context, xcb_connection_t* connection,
                                           int32_t device_id, xkb_keymap_compile_flags flags) {
    FIND_REAL_FUNCTION(Library::x11, xkb_x11_keymap_new_from_device);
    return real != nullptr ? real(context, connection, device_id, flags) : nullptr;
}

xkb_state* xkb_x11_state_new_from_device(xkb_keymap* keymap, xcb_connection_t* connection,
                                         int32_t device_id) {
    FIND_REAL_FUNCTION(Library::x11, xkb_x11_state_new_from_device);
    return real != nullptr ? real(keymap, connection, device_id) : nullptr;
}

xcb_void_cookie_t xcb_xkb_select_events(xcb_connection_t* c, xcb_xkb_device_spec_t device,
                                        uint16_t affectWhich, uint16_t clear, uint16_t selectAll,
                                        uint16_t affectMap, uint16_t map, const void* details) {
    FIND_REAL_FUNCTION(Library::xcb_xkb, xcb_xkb_select_events);
    return real != nullptr ? real(c, device, affectWhich, clear, selectAll, affectMap, map, details)
                           : xcb_void_cookie_t{};
}
