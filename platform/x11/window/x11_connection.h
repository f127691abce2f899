// SPDX-License-Identifier: MIT
#pragma once

// The connection to the X server, the screen we draw on and the atoms of
// atoms.h, all fetched in one round trip at start.

#include "platform/x11/port/atoms.h"
#include "platform/x11/port/xcb_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <xcb/randr.h>
#include <xcb/xcb.h>

class X11Connection {
public:
    // Connects to $DISPLAY. nullptr after printing one line saying why not.
    // meanwhile() runs once the server has let us in with a screen we can
    // draw on and the atoms and settings are asked for, before the answers
    // are read.
    static std::unique_ptr<X11Connection> open(const std::function<void()>& meanwhile = {});
    ~X11Connection();
    X11Connection(const X11Connection&) = delete;
    X11Connection& operator=(const X11Connection&) = delete;

    xcb_connection_t* get() const { return connection_; }
    // The requests of the protocol machines go through this.
    XcbPort& port() { return *port_; }
    const xcb_screen_t& screen() const { return *screen_; }
    xcb_window_t root() const { return screen_->root; }
    const Atoms& atoms() const { return atoms_; }
    // The integer factor windows are drawn at (Xft.dpi or GDK_SCALE).
    int scale() const { return scale_; }
    // The server offers MIT-SHM and shares memory with us (a local client).
    bool has_shm() const { return has_shm_; }
    // The server will not hear from us again (it went away or we broke the
    // protocol); every request after this is lost.
    bool broken() const { return xcb_connection_has_error(connection_) != 0; }

    // The accessibility bus's address a screen reader's desktop put on the
    // root window (AT_SPI_BUS), empty for none. The first call reads the
    // answer to the question asked at start, in by the first frame; later
    // ones ask again (the property changed).
    std::string accessibility_bus();

    // RandR's version and monitors, asked together (one round trip).
    struct MonitorsAsked {
        xcb_randr_query_version_cookie_t version;
        xcb_randr_get_monitors_cookie_t listed;
    };
    MonitorsAsked ask_monitors() const;
    // The question asked at start on a server with RandR, once: the first
    // window's placement reads its answer, in by then, without a wait.
    std::optional<MonitorsAsked> take_monitors_asked() {
        return std::exchange(monitors_asked_, {});
    }

private:
    X11Connection() = default;

    xcb_connection_t* connection_ = nullptr;
    std::optional<XcbConnectionPort> port_;
    const xcb_screen_t* screen_ = nullptr;
    Atoms atoms_;
    std::optional<xcb_get_property_cookie_t> accessibility_bus_asked_;
    std::optional<MonitorsAsked> monitors_asked_;
    int scale_ = 1;
    bool has_shm_ = false;
};
