// SPDX-License-Identifier: MIT
#pragma once

// Interns several atoms with one round trip: every request is sent before
// the first reply is awaited.

#include <span>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

// One atom per name, in order; XCB_ATOM_NONE for any the server refused.
[[nodiscard]] std::vector<xcb_atom_t> intern_atoms(xcb_connection_t* connection,
                                                   std::span<const std::string_view> names);

// The same in two halves, for a round trip that asks other questions too:
// the requests first, the answers once everything has been asked.
[[nodiscard]] std::vector<xcb_intern_atom_cookie_t>
ask_atoms(xcb_connection_t* connection, std::span<const std::string_view> names);
[[nodiscard]] std::vector<xcb_atom_t>
atoms_asked(xcb_connection_t* connection, std::span<const xcb_intern_atom_cookie_t> cookies);
