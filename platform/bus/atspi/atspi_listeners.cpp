// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_listeners.h"

#include <algorithm>
#include <cctype>

namespace atspi {

namespace {

std::string_view next_part(std::string_view& rest) {
    const auto colon = rest.find(':');
    const std::string_view part = rest.substr(0, colon);
    rest = colon == std::string_view::npos ? std::string_view() : rest.substr(colon + 1);
    return part;
}

// "PropertyChange" and "property-change" are one name: the registry keeps
// what listeners asked for in the signals' spelling.
bool same_name(std::string_view first, std::string_view second) {
    auto next_letter = [](std::string_view& rest) {
        while (!rest.empty() && rest.front() == '-') {
            rest.remove_prefix(1);
        }
        const char c = rest.empty() ? '\0' : rest.front();
        rest.remove_prefix(rest.empty() ? 0 : 1);
        return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    };
    while (true) {
        const char a = next_letter(first);
        const char b = next_letter(second);
        if (a != b) {
            return false;
        }
        if (a == '\0') {
            return true;
        }
    }
}

} // namespace

bool listener_matches(std::string_view listener, std::string_view event_class) {
    while (!listener.empty()) {
        const std::string_view wanted = next_part(listener);
        const std::string_view actual = next_part(event_class);
        if (!wanted.empty() && !same_name(wanted, actual)) {
            return false;
        }
    }
    return true;
}

void EventListeners::add(std::string bus_name, std::string event) {
    listeners_.emplace_back(std::move(bus_name), std::move(event));
}

void EventListeners::remove(std::string_view bus_name, std::string_view event) {
    if (event.empty()) {
        // The registry's word that the client left: all of its go.
        std::erase_if(listeners_, [&](const auto& entry) { return entry.first == bus_name; });
        return;
    }
    // One registration goes with one deregistration.
    const auto found = std::find_if(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
        return entry.first == bus_name && entry.second == event;
    });
    if (found != listeners_.end()) {
        listeners_.erase(found);
    }
}

bool EventListeners::wants(std::string_view event_class) const {
    return std::any_of(listeners_.begin(), listeners_.end(), [&](const auto& entry) {
        return listener_matches(entry.second, event_class);
    });
}

} // namespace atspi
