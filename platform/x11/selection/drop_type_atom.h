// SPDX-License-Identifier: MIT
#pragma once

#include "platform/x11/port/atoms.h"
#include "platform/x11/selection/drop_types.h"

// The atom a drop or paste type is asked for by.
[[nodiscard]] inline xcb_atom_t drop_type_atom(const Atoms& atoms, DropType type) {
    switch (type) {
    case DropType::uri_list:
        return atoms[Atom::text_uri_list];
    case DropType::x_color:
        return atoms[Atom::x_color];
    case DropType::utf8_plain:
        return atoms[Atom::text_plain_utf8];
    case DropType::utf8_string:
        return atoms[Atom::utf8_string];
    case DropType::plain:
        return atoms[Atom::text_plain];
    case DropType::string:
        return XCB_ATOM_STRING;
    }
    return XCB_ATOM_NONE;
}
