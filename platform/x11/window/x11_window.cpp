// SPDX-License-Identifier: MIT
#include "platform/x11/window/x11_window.h"

#include <algorithm>
#include <climits>
#include <unistd.h>

namespace {

// Motif's hint bits, as window managers read them.
constexpr uint32_t mwm_hints_functions = 1u << 0;
constexpr uint32_t mwm_hints_decorations = 1u << 1;
constexpr uint32_t mwm_func_resize = 1u << 1;
constexpr uint32_t mwm_func_move = 1u << 2;
constexpr uint32_t mwm_func_minimize = 1u << 3;
constexpr uint32_t mwm_func_maximize = 1u << 4;
constexpr uint32_t mwm_func_close = 1u << 5;
constexpr uint32_t mwm_decor_border = 1u << 1;
constexpr uint32_t mwm_decor_resizeh = 1u << 2;
constexpr uint32_t mwm_decor_title = 1u << 3;
constexpr uint32_t mwm_decor_menu = 1u << 4;
constexpr uint32_t mwm_decor_minimize = 1u << 5;
constexpr uint32_t mwm_decor_maximize = 1u << 6;

// ICCCM's WM_SIZE_HINTS and WM_HINTS flags, written as the properties' words
// directly (a helper library for a few properties is one more to map
// and relocate at start).
constexpr uint32_t size_user_position = 1u << 0;
constexpr uint32_t size_user_size = 1u << 1;
constexpr uint32_t size_min = 1u << 4;
constexpr uint32_t size_max = 1u << 5;
constexpr uint32_t size_gravity = 1u << 9;
constexpr uint32_t hints_input = 1u << 0;
constexpr uint32_t hints_state = 1u << 1;
constexpr uint32_t normal_state = 1;

int16_t coordinate(int value) {
    return static_cast<int16_t>(std::clamp(value, int{INT16_MIN}, int{INT16_MAX}));
}

uint16_t extent(int value) {
    return static_cast<uint16_t>(std::clamp(value, 1, 32767));
}

void set_property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
                  uint8_t format, std::size_t count, const void* data) {
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, property, type, format,
                        static_cast<uint32_t>(count), data);
}

std::string host_name() {
    char name[256] = {};
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}

} // namespace

std::vector<uint32_t> motif_hints(bool resizable) {
    uint32_t functions = mwm_func_move | mwm_func_minimize | mwm_func_close;
    uint32_t decorations = mwm_decor_border | mwm_decor_title | mwm_decor_menu | mwm_decor_minimize;
    if (resizable) {
        functions |= mwm_func_resize | mwm_func_maximize;
        decorations |= mwm_decor_resizeh | mwm_decor_maximize;
    }
    return {mwm_hints_functions | mwm_hints_decorations, functions, decorations, 0, 0};
}

xcb_window_t create_top_level(const X11Connection& connection, const X11WindowParams& params) {
    xcb_connection_t* c = connection.get();
    const Atoms& atoms = connection.atoms();
    const xcb_window_t window = xcb_generate_id(c);
    // Black until the first frame: nothing of ours shows before it is drawn.
    const uint32_t values[] = {connection.screen().black_pixel, window_event_mask};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.root(), coordinate(params.x),
                      coordinate(params.y), extent(params.width), extent(params.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, connection.screen().root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);

    set_property(c, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, params.title.size(),
                 params.title.data());
    set_property(c, window, XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, 8, params.title.size(),
                 params.title.data());
    set_property(c, window, atoms[Atom::net_wm_name], atoms[Atom::utf8_string], 8,
                 params.title.size(), params.title.data());
    set_property(c, window, atoms[Atom::net_wm_icon_name], atoms[Atom::utf8_string], 8,
                 params.title.size(), params.title.data());
    const std::string class_hint = params.wm_class + '\0' + params.wm_class + '\0';
    set_property(c, window, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, class_hint.size(),
                 class_hint.data());
    const std::string host = host_name();
    if (!host.empty())
        set_property(c, window, XCB_ATOM_WM_CLIENT_MACHINE, XCB_ATOM_STRING, 8, host.size(),
                     host.data());
    const uint32_t pid = static_cast<uint32_t>(getpid());
    set_property(c, window, atoms[Atom::net_wm_pid], XCB_ATOM_CARDINAL, 32, 1, &pid);

    const xcb_atom_t protocols[] = {atoms[Atom::wm_delete_window], atoms[Atom::net_wm_ping]};
    set_property(c, window, atoms[Atom::wm_protocols], XCB_ATOM_ATOM, 32, 2, protocols);
    set_property(c, window, atoms[Atom::net_wm_window_type], XCB_ATOM_ATOM, 32, 1,
                 &atoms[Atom::net_wm_window_type_normal]);

    // The position is the user's own (stored from an earlier run), and it is
    // the content area's: a window manager's frame goes around it, so the
    // window comes back exactly where it was. WM_SIZE_HINTS: flags, x, y,
    // width, height, minimum and maximum size, increments, aspects, base
    // size, gravity.
    uint32_t size[18] = {};
    size[0] = size_user_position | size_user_size | size_gravity;
    size[1] = static_cast<uint32_t>(params.x);
    size[2] = static_cast<uint32_t>(params.y);
    size[3] = static_cast<uint32_t>(params.width);
    size[4] = static_cast<uint32_t>(params.height);
    if (!params.resizable) {
        size[0] |= size_min | size_max;
        size[5] = size[7] = static_cast<uint32_t>(params.width);
        size[6] = size[8] = static_cast<uint32_t>(params.height);
    }
    size[17] = XCB_GRAVITY_STATIC;
    set_property(c, window, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18, size);

    // Keyboard input wanted, shown normally; no group: a group leader must
    // be a window that exists. WM_HINTS: flags, input, initial state, then
    // icon and group fields left unset.
    const uint32_t hints[9] = {hints_input | hints_state, 1, normal_state};
    set_property(c, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);

    const std::vector<uint32_t> motif = motif_hints(params.resizable);
    set_property(c, window, atoms[Atom::motif_wm_hints], atoms[Atom::motif_wm_hints], 32,
                 motif.size(), motif.data());
    if (!params.icons.empty())
        set_property(c, window, atoms[Atom::net_wm_icon], XCB_ATOM_CARDINAL, 32,
                     params.icons.size(), params.icons.data());
    return window;
}

xcb_window_t create_popup(const X11Connection& connection, const X11WindowParams& params) {
    xcb_connection_t* c = connection.get();
    const xcb_window_t window = xcb_generate_id(c);
    const uint32_t values[] = {connection.screen().black_pixel, 1, 1, popup_event_mask};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, window, connection.root(), coordinate(params.x),
                      coordinate(params.y), extent(params.width), extent(params.height), 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, connection.screen().root_visual,
                      XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_SAVE_UNDER |
                          XCB_CW_EVENT_MASK,
                      values);
    return window;
}
