// SPDX-License-Identifier: MIT
#pragma once

// Every atom the display uses from its start, in one list: the connection
// interns them all in its start-up round trip, and each part reads its own
// from the table. Atoms wanted only now and then (a dialog's hints) are
// interned when needed instead, so that the start does not pay for them.

#include "platform/x11/port/xcb_port.h"

#include <array>
#include <cstddef>
#include <span>
#include <string_view>
#include <xcb/xcb.h>

// Keeps the identifiers and the protocol names of the atoms in step by writing each pair once and
// expanding the list twice, into the Atom enum and into atom_names. Atoms::intern sends atom_names
// through the port and stores the answers in the same order, so an enum value is also the index of
// its atom. To add an atom, add one X line; its place in the list does not matter as long as both
// expansions use the same list.
#define X11_ATOM_LIST(X)                                                                           \
    X(wm_protocols, "WM_PROTOCOLS")                                                                \
    X(wm_delete_window, "WM_DELETE_WINDOW")                                                        \
    X(net_wm_ping, "_NET_WM_PING")                                                                 \
    X(net_wm_name, "_NET_WM_NAME")                                                                 \
    X(net_wm_icon_name, "_NET_WM_ICON_NAME")                                                       \
    X(net_wm_pid, "_NET_WM_PID")                                                                   \
    X(net_wm_icon, "_NET_WM_ICON")                                                                 \
    X(net_wm_window_type, "_NET_WM_WINDOW_TYPE")                                                   \
    X(net_wm_window_type_normal, "_NET_WM_WINDOW_TYPE_NORMAL")                                     \
    X(net_active_window, "_NET_ACTIVE_WINDOW")                                                     \
    X(net_wm_state, "_NET_WM_STATE")                                                               \
    X(net_wm_state_fullscreen, "_NET_WM_STATE_FULLSCREEN")                                         \
    X(net_supporting_wm_check, "_NET_SUPPORTING_WM_CHECK")                                         \
    X(motif_wm_hints, "_MOTIF_WM_HINTS")                                                           \
    X(utf8_string, "UTF8_STRING")                                                                  \
    X(clipboard, "CLIPBOARD")                                                                      \
    X(targets, "TARGETS")                                                                          \
    X(timestamp, "TIMESTAMP")                                                                      \
    X(incr, "INCR")                                                                                \
    X(text_plain, "text/plain")                                                                    \
    X(text_plain_utf8, "text/plain;charset=utf-8")                                                 \
    X(text_uri_list, "text/uri-list")                                                              \
    X(x_color, "application/x-color")                                                              \
    X(selection_data, "SelectionData")                                                             \
    X(xdnd_selection, "XdndSelection")                                                             \
    X(xdnd_aware, "XdndAware")                                                                     \
    X(xdnd_enter, "XdndEnter")                                                                     \
    X(xdnd_position, "XdndPosition")                                                               \
    X(xdnd_status, "XdndStatus")                                                                   \
    X(xdnd_leave, "XdndLeave")                                                                     \
    X(xdnd_drop, "XdndDrop")                                                                       \
    X(xdnd_finished, "XdndFinished")                                                               \
    X(xdnd_type_list, "XdndTypeList")                                                              \
    X(xdnd_action_copy, "XdndActionCopy")                                                          \
    X(xdnd_drop_data, "XdndDropData")                                                              \
    X(at_spi_bus, "AT_SPI_BUS")

// Values count up from 0 in list order: wm_protocols is 0, wm_delete_window 1 and net_wm_ping 2.
// count comes last and so equals the number of atoms; it sizes the table and is not an atom
// itself.
enum class Atom : std::size_t {
#define X11_ATOM_ID(id, name) id,
    X11_ATOM_LIST(X11_ATOM_ID)
#undef X11_ATOM_ID
        count
};

// Same order as the enum, so atom_names[2] is "_NET_WM_PING", the name for Atom::net_wm_ping.
inline constexpr std::string_view atom_names[] = {
#define X11_ATOM_NAME(id, name) name,
    X11_ATOM_LIST(X11_ATOM_NAME)
#undef X11_ATOM_NAME
};
// Stops the build if the names and the enum values ever differ in number, for example after an
// entry is added to one by hand. It does not compare their order.
static_assert(std::size(atom_names) == static_cast<std::size_t>(Atom::count));

// Holds one atom per enum value. An entry that was not given, or that the server refused, reads as
// XCB_ATOM_NONE, so users can test for that instead of meeting an undefined value.
class Atoms {
public:
    // All None.
    Atoms() { atoms_.fill(XCB_ATOM_NONE); }
    // One per name of atom_names, in order (fewer leave the rest None).
    explicit Atoms(std::span<const xcb_atom_t> interned) : Atoms() {
        // The delegated constructor has already filled the table with None, so a short span leaves
        // a valid tail. With two atoms given, entries 0 and 1 are set and the rest stay None;
        // anything beyond the table's size is ignored.
        for (std::size_t i = 0; i < interned.size() && i < atoms_.size(); ++i)
            atoms_[i] = interned[i];
    }
    // Interns them all with one round trip.
    static Atoms intern(XcbPort& port) { return Atoms(port.intern_atoms(atom_names)); }

    // There is no range check, so Atom::count must not be passed: it is one past the end. The
    // reference points into this table and is valid only while the Atoms object lives.
    const xcb_atom_t& operator[](Atom atom) const { return atoms_[static_cast<std::size_t>(atom)]; }

private:
    std::array<xcb_atom_t, static_cast<std::size_t>(Atom::count)> atoms_;
};
