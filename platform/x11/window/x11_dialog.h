// SPDX-License-Identifier: MIT
#pragma once

// A dialog window of another of ours: what a window manager reads to keep it
// above its owner. Not modal: the owner goes on taking input. Asked only
// when a dialog opens, so a run that never shows one interns none of these
// atoms.

#include <xcb/xcb.h>

// WM_TRANSIENT_FOR the owner and _NET_WM_WINDOW_TYPE_DIALOG; set before the
// window is first mapped.
void set_dialog_hints(xcb_connection_t* connection, xcb_window_t dialog, xcb_window_t owner);
