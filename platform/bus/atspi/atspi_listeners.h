// SPDX-License-Identifier: MIT
#pragma once

// Which events some client on the bus listens for, as the registry reports
// them (GetRegisteredEvents, EventListenerRegistered and -Deregistered): no
// event is sent that nobody asked for.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace atspi {

// Whether a listener's event string ("object:", "object:state-changed",
// "object:state-changed:focused", "window:activate") covers an event's
// class: each part it names must be equal, a part left out or empty
// matches anything.
bool listener_matches(std::string_view listener, std::string_view event_class);

class EventListeners {
public:
    void add(std::string bus_name, std::string event);
    void remove(std::string_view bus_name, std::string_view event);
    void clear() { listeners_.clear(); }
    bool wants(std::string_view event_class) const;
    bool any() const { return !listeners_.empty(); }

private:
    std::vector<std::pair<std::string, std::string>> listeners_; // bus name, event
};

} // namespace atspi
