// SPDX-License-Identifier: MIT
// The screen reader's bridge: started once a bus is known and the first
// frame is out, fed the windows' states, and its requests handed to the
// windows as messages.
#include "platform/display/bus_accessible_window.h"
#include "platform/display/bus_module_loader.h"
#include "platform/display/display_core.h"
#include "platform/support/program_name.h"

void DisplayCore::set_bus_module_loader(std::function<const bus_module*()> loader) {
    load_bus_module_ = std::move(loader);
}

void DisplayCore::accessibility_bus(const std::string& address) {
    // The environment's address wins over the display's.
    if (!accessibility_bus_.empty() || address.empty())
        return;
    accessibility_bus_ = address;
    start_accessibility_when_due();
}

void DisplayCore::frame_presented() {
    if (first_frame_out_)
        return;
    first_frame_out_ = true;
    start_accessibility_when_due();
}

void DisplayCore::start_accessibility_when_due() {
    if (!first_frame_out_ || accessibility_bus_.empty() || accessibility_asked_)
        return;
    accessibility_asked_ = true;
    application_name_ = program_name();
    host_.context = this;
    host_.application_name = application_name_.c_str();
    host_.toolkit_version = "1.0";
    host_.request = &DisplayCore::accessible_request;
    host_.keys_wanted = &DisplayCore::keys_wanted;
    host_.key_answered = &DisplayCore::key_answered;
    // Loading the module and joining the bus may take a while: not on the
    // display thread.
    std::function<const bus_module*()> load =
        load_bus_module_ ? load_bus_module_
                         : std::function<const bus_module*()>(bus_module_instance);
    accessibility_starter_ =
        std::thread([this, load = std::move(load), address = accessibility_bus_] {
            const bus_module* module = load();
            bus_a11y_bridge* bridge =
                module != nullptr ? module->a11y_start(address.c_str(), &host_) : nullptr;
            post([this, module, bridge](bool live) {
                if (live)
                    accessibility_started(module, bridge);
                else if (bridge != nullptr)
                    module->a11y_stop(bridge);
            });
        });
}

void DisplayCore::accessibility_started(const bus_module* module, bus_a11y_bridge* bridge) {
    if (bridge == nullptr)
        return;
    bus_module_ = module;
    bridge_ = bridge;
    for (auto& [id, surface] : surfaces_)
        if (!surface.destroyed)
            deliver(surface, BMessage(B_ACCESSIBILITY_ON));
}

void DisplayCore::stop_accessibility() {
    // A frame dropped from here on starts nothing.
    accessibility_asked_ = true;
    if (accessibility_starter_.joinable())
        accessibility_starter_.join();
    if (bridge_ != nullptr)
        bus_module_->a11y_stop(bridge_);
    bridge_ = nullptr;
}

void DisplayCore::publish_accessible(SurfaceId id, AccessibleWindow window) {
    post([this, id, window = std::move(window)](bool live) {
        if (!live || bridge_ == nullptr || live_surface(id) == nullptr)
            return;
        const BusAccessibleWindow shown = bus_accessible_window(id, window);
        bus_module_->a11y_publish(bridge_, &shown.window);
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
    auto* core = static_cast<DisplayCore*>(context);
    {
        const std::lock_guard guard(core->accessible_waiting_mutex_);
        int& waiting = core->accessible_waiting_[surface];
        if (waiting >= accessible_requests_waiting_at_most)
            return 0;
        ++waiting;
    }
    BMessage message(B_ACCESSIBLE_REQUEST);
    message.AddInt32("node", static_cast<int32>(node));
    message.AddInt32("request", static_cast<int32>(request));
    message.AddString("text", text != nullptr ? text : "");
    core->post([core, surface, message = std::move(message)](bool live) mutable {
        if (live && core->live_surface(surface) != nullptr)
            core->deliver_to(surface, std::move(message));
        else
            core->accessible_request_done(surface);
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
