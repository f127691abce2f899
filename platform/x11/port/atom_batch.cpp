// SPDX-License-Identifier: MIT
#include "platform/x11/port/atom_batch.h"

#include <cstdlib>

// Sends one InternAtom request per name and then collects the replies in the same order, so the
// atom at index i belongs to name i. ask_atoms only sends and atoms_asked does the waiting, so
// each cookie must be handed to it once, on the same connection.
std::vector<xcb_atom_t> intern_atoms(xcb_connection_t* connection,
                                     std::span<const std::string_view> names) {
    return atoms_asked(connection, ask_atoms(connection, names));
}

std::vector<xcb_intern_atom_cookie_t> ask_atoms(xcb_connection_t* connection,
                                                std::span<const std::string_view> names) {
    std::vector<xcb_intern_atom_cookie_t> cookies;
    cookies.reserve(names.size());
    for (const std::string_view name : names)
        cookies.push_back(
            xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()));
    return cookies;
}

std::vector<xcb_atom_t> atoms_asked(xcb_connection_t* connection,
                                    std::span<const xcb_intern_atom_cookie_t> cookies) {
    std::vector<xcb_atom_t> atoms;
    atoms.reserve(cookies.size());
    for (const xcb_intern_atom_cookie_t cookie : cookies) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
        // A missing reply still adds an entry; skipping it would shift every later atom onto the
        // wrong name.
        atoms.push_back(reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE});
        std::free(reply);
    }
    return atoms;
}
