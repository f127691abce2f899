// SPDX-License-Identifier: MIT
#pragma once

// A screen pick through the desktop portal, for a driver that cannot read
// the screen itself (X11 on Xwayland): the D-Bus module asks the portal on a thread of its own, and
// its answer is handed to the display thread, where it ends the pick through the sink. An answer to
// a pick abandoned meanwhile, or one that comes after the relay is gone, is dropped.

#include "platform/bus/bus_module.h"
#include "platform/support/rgb_color.h"
#include "platform/support/support.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class DisplaySink;

// One channel of the portal's sRGB colour, 0..1, as the byte a picked pixel
// has: rounded to the nearest, clamped to 0..255; not a number: none.
std::optional<uint8> portal_channel(double value);

// What the module's answer makes of the pick, as DisplaySink::pick_ended
// takes it.
struct PortalPickEnd {
    status_t status = B_ERROR;
    rgb_color colour{};
    std::string reason;
};
PortalPickEnd portal_pick_end(std::uint32_t status, double red, double green, double blue,
                              const char* reason);

class PortalPickRelay {
public:
    explicit PortalPickRelay(DisplaySink& sink);
    // Answers still to come are dropped.
    ~PortalPickRelay();
    PortalPickRelay(const PortalPickRelay&) = delete;
    PortalPickRelay& operator=(const PortalPickRelay&) = delete;

    // Display thread. parent_window: "x11:<hex id>" or empty.
    void start(const bus_module& module, const std::string& parent_window);
    // The pick under way will not be answered.
    void abandon();

private:
    struct Shared;
    struct Ticket;
    static void answered(void* context, std::uint32_t status, double red, double green, double blue,
                         const char* reason);

    std::shared_ptr<Shared> shared_;
};
