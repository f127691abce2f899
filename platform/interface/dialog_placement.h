// SPDX-License-Identifier: MIT
#pragma once

// Where a dialog of a window opens: beside its owner, never over it, since
// the owner goes on taking input while the dialog is open. Pure, in screen
// pixels.

#include "platform/support/geometry.h"

// Room left for the frame a window manager puts around a window: the dialog's
// title bar must not cover the owner either.
inline constexpr float dialog_frame_room = 40;

// The dialog's top-left corner for a dialog of width by height pixels and an
// owner whose content lies at owner (screen pixels, inclusive edges) on a
// screen of the given size (0 by 0 when unknown): centred below the owner
// when it fits there, else above it, else centred over it; always on the
// screen where the screen is known.
BPoint place_dialog(BRect owner, float width, float height, BPoint screen);
