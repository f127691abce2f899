// SPDX-License-Identifier: MIT
#include "platform/display/portal_pick_relay.h"

#include "platform/display/display_driver.h"

#include <cmath>
#include <mutex>

// What the relay and the answers under way share. sink is cleared when the
// relay goes (under the mutex, which an answer holds while it posts);
// current, the pick that may still be answered, is the display thread's.
struct PortalPickRelay::Shared {
    std::mutex mutex;
    DisplaySink* sink = nullptr;
    std::uint64_t current = 0; // 0: none
    std::uint64_t started = 0;
};

// The module's context for one pick, freed by its answer.
struct PortalPickRelay::Ticket {
    std::shared_ptr<Shared> shared;
    std::uint64_t pick = 0;
};

std::optional<uint8> portal_channel(double value) {
    if (std::isnan(value))
        return std::nullopt;
    return static_cast<uint8>(std::lround(std::clamp(value, 0.0, 1.0) * 255.0));
}

PortalPickEnd portal_pick_end(std::uint32_t status, double red, double green, double blue,
                              const char* reason) {
    PortalPickEnd end;
    switch (status) {
    case bus_pick_picked: {
        const std::optional<uint8> r = portal_channel(red);
        const std::optional<uint8> g = portal_channel(green);
        const std::optional<uint8> b = portal_channel(blue);
        if (r && g && b) {
            end.status = B_OK;
            end.colour = rgb_color{*r, *g, *b, 255};
        } else {
            end.reason = "the desktop portal's colour was not a colour";
        }
        return end;
    }
    case bus_pick_cancelled:
        end.status = B_CANCELED;
        return end;
    default:
        end.reason = reason != nullptr && *reason != '\0' ? reason : "the desktop portal failed";
        return end;
    }
}

PortalPickRelay::PortalPickRelay(DisplaySink& sink) : shared_(std::make_shared<Shared>()) {
    shared_->sink = &sink;
}

PortalPickRelay::~PortalPickRelay() {
    std::lock_guard guard(shared_->mutex);
    shared_->sink = nullptr;
}

void PortalPickRelay::start(const bus_module& module, const std::string& parent_window) {
    const std::uint64_t pick = ++shared_->started;
    shared_->current = pick;
    module.pick_colour(parent_window.c_str(), &PortalPickRelay::answered,
                       new Ticket{shared_, pick});
}

void PortalPickRelay::abandon() {
    shared_->current = 0;
}

// Any thread: the values are copied and sent on; nothing here waits.
void PortalPickRelay::answered(void* context, std::uint32_t status, double red, double green,
                               double blue, const char* reason) {
    const std::unique_ptr<Ticket> ticket(static_cast<Ticket*>(context));
    PortalPickEnd end = portal_pick_end(status, red, green, blue, reason);
    std::shared_ptr<Shared> shared = ticket->shared;
    std::lock_guard guard(shared->mutex);
    if (shared->sink == nullptr)
        return;
    shared->sink->post_to_display_thread([shared, pick = ticket->pick, end = std::move(end)] {
        DisplaySink* sink = nullptr;
        {
            std::lock_guard held(shared->mutex);
            sink = shared->sink;
        }
        if (sink == nullptr || shared->current != pick)
            return;
        shared->current = 0;
        sink->pick_ended(end.status, end.colour, end.reason);
    });
}
