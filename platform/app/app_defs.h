// SPDX-License-Identifier: MIT
#pragma once

// Message codes the layer itself defines, and the thread identifier type.

#include "platform/support/support.h"

using thread_id = int32;

// Codes the application code sees.
inline constexpr uint32 B_SIMPLE_DATA = four_cc("DATA");
inline constexpr uint32 B_QUIT_REQUESTED = four_cc("_QRQ");
inline constexpr uint32 B_REFS_RECEIVED = four_cc("RREF");

// Input a display delivers to a window. Points ("where", B_POINT_TYPE) are in
// window coordinates.
inline constexpr uint32 B_MOUSE_DOWN = four_cc("_MDN");  // "where", "buttons"
inline constexpr uint32 B_MOUSE_UP = four_cc("_MUP");    // "where"
inline constexpr uint32 B_MOUSE_MOVED = four_cc("_MMV"); // "where", "buttons"
// "bytes" (string): one key's bytes or a run of typed text; "modifiers" (int32).
// The window hands it to the focused view one UTF-8 character at a time.
inline constexpr uint32 B_KEY_DOWN = four_cc("_KYD");
inline constexpr uint32 B_WINDOW_MOVED = four_cc("_WMV"); // "where": new left-top on screen
// "active" (bool): the window took or lost the keyboard focus.
inline constexpr uint32 B_WINDOW_ACTIVATED = four_cc("_WAC");

// A colour dropped onto a window (or pasted): "RGBColor" (B_RGB_COLOR_TYPE,
// the four bytes of an rgb_color) and "where".
inline constexpr uint32 B_PASTE = four_cc("PSTE");

// A secondary-button press that no view takes (only text fields do), for
// the window's context menu: "where" (window coordinates).
inline constexpr uint32 B_CONTEXT_CLICK = four_cc("_CTX");

// The answer to a screen pick (DisplayBackend::pick_screen_colour).
inline constexpr uint32 B_SCREEN_PICKED = four_cc("_SPK");
// A pick under way rests on a colour: "RGBColor" (B_RGB_COLOR_TYPE).
inline constexpr uint32 B_PICK_RESTING = four_cc("_SPR");

// Brings the application's windows to the front (a second start asked).
inline constexpr uint32 APP_ACTIVATE_WINDOWS = four_cc("_ACT");

// Internal: ends a looper's loop without asking QuitRequested.
inline constexpr uint32 LOOPER_QUIT = four_cc("_QIT");
// Internal: a display asks the window to present a frame tagged with
// "serial" (int64) once everything queued before it has been handled.
inline constexpr uint32 DISPLAY_FLUSH_REQUEST = four_cc("_FLS");

// Bytes of the keys a display reports.
inline constexpr char B_BACKSPACE = 0x08;
inline constexpr char B_TAB = 0x09;
inline constexpr char B_ENTER = 0x0a;
inline constexpr char B_ESCAPE = 0x1b;
inline constexpr char B_SPACE = 0x20;
inline constexpr char B_HOME = 0x01;
inline constexpr char B_END = 0x04;
inline constexpr char B_LEFT_ARROW = 0x1c;
inline constexpr char B_RIGHT_ARROW = 0x1d;
inline constexpr char B_UP_ARROW = 0x1e;
inline constexpr char B_DOWN_ARROW = 0x1f;
inline constexpr char B_PAGE_UP = 0x0b;
inline constexpr char B_PAGE_DOWN = 0x0c;
// The Menu key, and F10 (a context menu with Shift held, as on the rest of
// the desktop): the keyboard's way to a window's context menu.
inline constexpr char B_MENU_KEY_BYTE = 0x10;
inline constexpr char B_F10_KEY = 0x11;

// "modifiers" bits.
inline constexpr int32 B_SHIFT_KEY = 0x1;
inline constexpr int32 B_CONTROL_KEY = 0x4;

inline constexpr type_code B_POINT_TYPE = four_cc("BPNT");
inline constexpr type_code B_INT64_TYPE = four_cc("LLNG");
