// SPDX-License-Identifier: MIT
#pragma once

// A dialog window modal to another of ours: what a window manager reads to
// keep it above its owner and treat it as a modal dialog. Asked only when a
// dialog opens, so a run that never shows one interns none of these atoms.

#include <xcb/xcb.h>

// WM_TRANSIENT_FOR the owner, _NET_WM_WINDOW_TYPE_DIALOG and
// _NET_WM_STATE_MODAL; set before the window is first mapped.
void set_modal_dialog_hints(xcb_connection_t* connection, xcb_window_t dialog, xcb_window_t owner);
