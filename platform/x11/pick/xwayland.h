// SPDX-License-Identifier: MIT
#pragma once

// Whether the X server is Xwayland, where the screen cannot be read (the
// root's GetImage fails with BadMatch) and a pick goes through the desktop
// portal instead.

#include <string>
#include <vector>
#include <xcb/xcb.h>

// Xwayland names each RandR output "XWAYLAND<n>".
bool names_xwayland_output(const std::vector<std::string>& output_names);

// Asks the server: its RandR outputs' names, then, if none tells, whether a
// pixel of the root can be read. A few round trips; asked once, at the
// first pick.
bool server_is_xwayland(xcb_connection_t* connection, xcb_window_t root);
