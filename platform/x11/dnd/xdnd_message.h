// SPDX-License-Identifier: MIT
#pragma once

// The client messages XDND peers send each other: format 32, the sender's
// window first, then four values whose meaning the message type gives.

#include "platform/x11/port/xcb_port.h"

#include <array>
#include <cstdint>
#include <xcb/xcb.h>

// The protocol version we speak, and the oldest we still talk to: peers
// older than version 3 speak a protocol nobody sends any more.
inline constexpr std::uint32_t xdnd_version = 5;
inline constexpr std::uint32_t oldest_xdnd_version = 3;

// Sends one to `to` (no event mask: only that window's owner sees it) and
// flushes, so the peer never waits on our output buffer.
void send_xdnd_message(XcbPort& port, xcb_window_t to, xcb_atom_t type, xcb_window_t from,
                       const std::array<std::uint32_t, 4>& values);
