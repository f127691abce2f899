// SPDX-License-Identifier: MIT
#include "platform/x11/selection/selection_name.h"

// Picks the atom for a selection, handing back the caller's interned ones; a value outside the
// enumerators gives XCB_ATOM_NONE.
xcb_atom_t selection_atom(SelectionName name, xcb_atom_t clipboard, xcb_atom_t xdnd_selection) {
    switch (name) {
    case SelectionName::clipboard:
        return clipboard;
    case SelectionName::primary:
        return XCB_ATOM_PRIMARY;
    case SelectionName::xdnd:
        return xdnd_selection;
    }
    return XCB_ATOM_NONE;
}
