// SPDX-License-Identifier: MIT
#pragma once

// The connection to the X server, the screen we draw on and the atoms the
// window needs, all fetched in one round trip at start.

#include "platform/x11/xcb_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <xcb/xcb.h>

struct X11Atoms {
    xcb_atom_t wm_protocols = XCB_NONE;
    xcb_atom_t wm_delete_window = XCB_NONE;
    xcb_atom_t net_wm_ping = XCB_NONE;
    xcb_atom_t net_wm_name = XCB_NONE;
    xcb_atom_t net_wm_icon_name = XCB_NONE;
    xcb_atom_t net_wm_pid = XCB_NONE;
    xcb_atom_t net_wm_icon = XCB_NONE;
    xcb_atom_t net_wm_window_type = XCB_NONE;
    xcb_atom_t net_wm_window_type_normal = XCB_NONE;
    xcb_atom_t net_active_window = XCB_NONE;
    xcb_atom_t net_wm_state = XCB_NONE;
    xcb_atom_t net_wm_state_fullscreen = XCB_NONE;
    xcb_atom_t net_supporting_wm_check = XCB_NONE;
    xcb_atom_t motif_wm_hints = XCB_NONE;
    xcb_atom_t utf8_string = XCB_NONE;
};

class X11Connection {
public:
    // Connects to $DISPLAY. nullptr after printing one line saying why not.
    // connected() runs as soon as the server has let us in with a screen we
    // can draw on, before the atoms and settings are asked for.
    static std::unique_ptr<X11Connection> open(const std::function<void()>& connected = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    // The requests of the protocol machines go through this.
    XcbPort& port() { return *port_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    const X11Atoms& atoms() const { return atoms_; }
    // The integer factor windows are drawn at (Xft.dpi or GDK_SCALE).
    int scale() const { return scale_; }
    // The server offers MIT-SHM and shares memory with us (a local client).
    bool has_shm() const { return has_shm_; }
    // The server will not hear from us again (it went away or we broke the
    // protocol); every request after this is lost.
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }

private:
    X11Connection() = default;

    xcb_connection_t* connection_ = nullptr;
    std::optional<XcbConnectionPort> port_;
    const xcb_screen_t* screen_ = nullptr;
    X11Atoms atoms_;
    int scale_ = 1;
    bool has_shm_ = false;
};
