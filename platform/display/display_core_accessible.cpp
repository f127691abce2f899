// SPDX-License-Identifier: MIT
// The screen reader's bridge: started once a bus is known and the first
// frame is out, fed the windows' states, and its requests handed to the
// windows as messages.
#include "platform/display/bus_accessible_window.h"
#include "platform/display/bus_module_loader.h"
#include "platform/display/display_core.h"
#include "platform/support/program_name.h"

#include <algorithm>

// Starts the bridge to a screen reader once both a bus address and the first frame are there,
// whichever comes last. A separate thread loads the module and joins the bus, then posts the
// result back to the display thread, where the bridge is stored and the open windows are told.
// From then on window states go out through the queue to the module, and the module's requests
// come back through the same queue as messages.
void DisplayCore::set_bus_module_loader(std::function<const bus_module*()> loader) {
    load_bus_module_ = std::move(loader);
}

namespace {

// The first wait before the bus is tried again, and the longest: a bus
// coming back is found within seconds, and one that stays away costs a
// failed connect now and then, never a busy loop.
constexpr std::chrono::milliseconds first_rejoin_wait{250};
constexpr std::chrono::milliseconds longest_rejoin_wait{8000};

} // namespace

void DisplayCore::accessibility_bus(const std::string& address) {
    // The environment's address wins over the display's.
    if (bus_from_environment_ || address.empty())
        return;
    // The same bus set again while it is served or being joined.
    if (address == accessibility_bus_ && (bridge_ != nullptr || accessibility_starting_))
        return;
    if (bridge_ != nullptr) {
        // A new bus in place of the one served: readers are on the new one.
        drop_bridge();
        rejoining_ = true;
    }
    accessibility_bus_ = address;
    rejoin_wait_ = std::chrono::milliseconds(0);
    start_accessibility_when_due();
}

void DisplayCore::frame_presented() {
    if (first_frame_out_)
        return;
    first_frame_out_ = true;
    start_accessibility_when_due();
}

void DisplayCore::start_accessibility_when_due() {
    if (!first_frame_out_ || accessibility_bus_.empty() || accessibility_ended_ ||
        accessibility_starting_ || bridge_ != nullptr)
        return;
    rejoin_timer_.cancel();
    accessibility_starting_ = true;
    if (link_->application_name.empty()) {
        link_->application_name = program_name();
        link_->host.context = link_.get();
        link_->host.application_name = link_->application_name.c_str();
        link_->host.toolkit_version = "1.0";
        link_->host.request = &DisplayCore::accessible_request;
        link_->host.keys_wanted = &DisplayCore::keys_wanted;
        link_->host.key_answered = &DisplayCore::key_answered;
        link_->host.bus_lost = &DisplayCore::accessibility_bus_lost;
        link_->host.wanted = &DisplayCore::accessibility_wanted;
    }
    bus_a11y_host host = link_->host;
    host.quiet = rejoining_ ? 1 : 0;
    const bus_module* loaded = bus_module_;
    std::function<const bus_module*()> load =
        loaded != nullptr  ? [loaded] { return loaded; }
        : load_bus_module_ ? load_bus_module_
                           : std::function<const bus_module*()>(bus_module_instance);
    // Loading the module and joining the bus may take a while: not on the
    // display thread, and not waited for at the end (the link says whether
    // the core is still there to take the bridge).
    std::thread([link = link_, load = std::move(load), host, address = accessibility_bus_] {
        const bus_module* module = load();
        bus_a11y_bridge* bridge =
            module != nullptr ? module->a11y_start(address.c_str(), &host) : nullptr;
        std::unique_lock guard(link->mutex);
        if (DisplayCore* core = link->core) {
            core->post([core, module, bridge, address](bool live) {
                if (live)
                    core->accessibility_started(module, bridge, address);
                else if (bridge != nullptr)
                    module->a11y_stop(bridge);
            });
            return;
        }
        guard.unlock();
        if (bridge != nullptr)
            module->a11y_stop(bridge);
    }).detach();
}

void DisplayCore::accessibility_started(const bus_module* module, bus_a11y_bridge* bridge,
                                        const std::string& address) {
    accessibility_starting_ = false;
    if (module == nullptr) {
        // Without the module there is nothing to try again with.
        accessibility_ended_ = true;
        return;
    }
    bus_module_ = module;
    if (bridge == nullptr) {
        if (address != accessibility_bus_)
            start_accessibility_when_due(); // the display named another bus meanwhile
        else if (rejoining_)
            rejoin_later();
        return;
    }
    bridge_ = bridge;
    rejoining_ = false;
    rejoin_wait_ = std::chrono::milliseconds(0);
    // A new bridge knows nothing yet: once it has a client every window
    // publishes all it shows.
    const bool wanted = wanted_early_ == bridge;
    wanted_early_ = nullptr;
    if (wanted)
        windows_wanted();
}

void DisplayCore::windows_wanted() {
    bridge_wanted_ = true;
    catching_up_.clear();
    for (auto& [id, surface] : surfaces_)
        if (!surface.destroyed) {
            catching_up_.insert(id);
            deliver(surface, BMessage(B_ACCESSIBILITY_ON));
        }
    if (catching_up_.empty() && bus_module_->a11y_published_all != nullptr)
        bus_module_->a11y_published_all(bridge_);
}

void DisplayCore::surface_caught_up(SurfaceId surface) {
    if (catching_up_.erase(surface) != 0 && catching_up_.empty() &&
        bus_module_->a11y_published_all != nullptr)
        bus_module_->a11y_published_all(bridge_);
}

void DisplayCore::accessibility_lost(bus_a11y_bridge* bridge) {
    if (bridge == nullptr || bridge != bridge_)
        return;
    drop_bridge();
    rejoining_ = true;
    rejoin_wait_ = std::chrono::milliseconds(0);
    rejoin_later();
}

void DisplayCore::drop_bridge() {
    bus_module_->a11y_stop(bridge_);
    bridge_ = nullptr;
    bridge_wanted_ = false;
    catching_up_.clear();
    // The next bridge says for itself whether keys are wanted; keys held
    // back for this one's listeners go to the window.
    keys_wanted_ = false;
    ask_about_next_key();
}

void DisplayCore::rejoin_later() {
    rejoin_wait_ = rejoin_wait_.count() == 0 ? first_rejoin_wait
                                             : std::min(rejoin_wait_ * 2, longest_rejoin_wait);
    rejoin_timer_.set(DeadlineClock::now() + rejoin_wait_);
}

void DisplayCore::RejoinTimer::on_deadline(DeadlineClock::time_point now) {
    if (!due_ || now < *due_)
        return;
    due_.reset();
    core_.start_accessibility_when_due();
}

void DisplayCore::stop_accessibility() {
    // Nothing starts from here on; a start under way stops its own bridge.
    accessibility_ended_ = true;
    rejoin_timer_.cancel();
    if (bridge_ != nullptr)
        bus_module_->a11y_stop(bridge_);
    bridge_ = nullptr;
    bridge_wanted_ = false;
    catching_up_.clear();
}

void DisplayCore::publish_accessible(SurfaceId id, AccessibleWindow window) {
    post([this, id, window = std::move(window)](bool live) {
        // A window still publishing for a bridge gone has nobody to tell
        // until the new one has a client.
        if (!live || bridge_ == nullptr || !bridge_wanted_ || live_surface(id) == nullptr)
            return;
        const BusAccessibleWindow shown = bus_accessible_window(id, window);
        bus_module_->a11y_publish(bridge_, &shown.window);
        surface_caught_up(id);
    });
}

void DisplayCore::update_accessible(SurfaceId id, AccessibleWindow changed) {
    post([this, id, changed = std::move(changed)](bool live) {
        // Only after a whole window (publish_accessible) for this bridge:
        // a window first publishes everything once it is told.
        if (!live || bridge_ == nullptr || !bridge_wanted_ || catching_up_.count(id) != 0 ||
            live_surface(id) == nullptr || bus_module_->a11y_update == nullptr)
            return;
        const BusAccessibleWindow shown = bus_accessible_window(id, changed);
        bus_module_->a11y_update(bridge_, &shown.window);
    });
}

void DisplayCore::announce(const std::string& text) {
    post([this, text](bool live) {
        if (live && bridge_ != nullptr && bus_module_->a11y_announce != nullptr)
            bus_module_->a11y_announce(bridge_, text.c_str());
    });
}

int DisplayCore::accessible_request(void* context, std::uint64_t surface, std::uint32_t node,
                                    std::uint32_t request, const char* text) {
    auto* link = static_cast<AccessibilityLink*>(context);
    const std::lock_guard guard(link->mutex);
    return link->core != nullptr ? link->core->take_accessible_request(surface, node, request, text)
                                 : 0;
}

void DisplayCore::accessibility_wanted(void* context, bus_a11y_bridge* bridge) {
    auto* link = static_cast<AccessibilityLink*>(context);
    const std::lock_guard guard(link->mutex);
    if (DisplayCore* core = link->core)
        core->post([core, bridge](bool live) {
            if (!live)
                return;
            if (bridge == core->bridge_)
                core->windows_wanted();
            else if (core->accessibility_starting_)
                core->wanted_early_ = bridge; // its start has not reached the core yet
        });
}

void DisplayCore::accessibility_bus_lost(void* context, bus_a11y_bridge* bridge) {
    auto* link = static_cast<AccessibilityLink*>(context);
    const std::lock_guard guard(link->mutex);
    if (DisplayCore* core = link->core)
        core->post([core, bridge](bool live) {
            if (live)
                core->accessibility_lost(bridge);
        });
}

int DisplayCore::take_accessible_request(std::uint64_t surface, std::uint32_t node,
                                         std::uint32_t request, const char* text) {
    {
        const std::lock_guard guard(accessible_waiting_mutex_);
        int& waiting = accessible_waiting_[surface];
        if (waiting >= accessible_requests_waiting_at_most)
            return 0;
        ++waiting;
    }
    BMessage message(B_ACCESSIBLE_REQUEST);
    message.AddInt32("node", static_cast<int32>(node));
    message.AddInt32("request", static_cast<int32>(request));
    message.AddString("text", text != nullptr ? text : "");
    post([this, surface, message = std::move(message)](bool live) mutable {
        if (live && live_surface(surface) != nullptr)
            deliver_to(surface, std::move(message));
        else
            accessible_request_done(surface);
    });
    return 1;
}

void DisplayCore::accessible_request_taken(SurfaceId surface) {
    accessible_request_done(surface);
}

void DisplayCore::accessible_request_done(SurfaceId surface) {
    const std::lock_guard guard(accessible_waiting_mutex_);
    const auto found = accessible_waiting_.find(surface);
    if (found != accessible_waiting_.end() && --found->second <= 0)
        accessible_waiting_.erase(found);
}
