// SPDX-License-Identifier: MIT
#pragma once

// The selections we own and read, and their atoms.

#include <xcb/xcb.h>

// xdnd is the selection a drag source serves its data under.
enum class SelectionName { clipboard, primary, xdnd };

// The selection's atom, given the interned "CLIPBOARD" and "XdndSelection"
// (PRIMARY is predefined).
[[nodiscard]] xcb_atom_t selection_atom(SelectionName name, xcb_atom_t clipboard,
                                        xcb_atom_t xdnd_selection);
