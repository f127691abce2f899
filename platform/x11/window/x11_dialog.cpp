// SPDX-License-Identifier: MIT
#include "platform/x11/window/x11_dialog.h"

#include "platform/x11/port/atom_batch.h"

#include <array>
#include <string_view>

void set_dialog_hints(xcb_connection_t* c, xcb_window_t dialog, xcb_window_t owner) {
    constexpr std::array<std::string_view, 2> names = {"_NET_WM_WINDOW_TYPE",
                                                       "_NET_WM_WINDOW_TYPE_DIALOG"};
    // The answers are used in the order of names: atoms[0] is the property, atoms[1] its value.
    const std::vector<xcb_atom_t> atoms = intern_atoms(c, names);
    // Both atoms here are predefined by the protocol, so the owner is set even when the lookup
    // above failed.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, dialog, XCB_ATOM_WM_TRANSIENT_FOR,
                        XCB_ATOM_WINDOW, 32, 1, &owner);
    // The type is written only when both are known.
    if (atoms[0] != XCB_ATOM_NONE && atoms[1] != XCB_ATOM_NONE)
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, dialog, atoms[0], XCB_ATOM_ATOM, 32, 1,
                            &atoms[1]);
}
