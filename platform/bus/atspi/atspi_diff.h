// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader is told when a window's snapshot replaces its last
// one: the AT-SPI events, in the order they are sent.

#include "platform/bus/atspi/atspi_paths.h"
#include "platform/bus/atspi/atspi_snapshot.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace atspi {

inline constexpr std::string_view event_object = "org.a11y.atspi.Event.Object";
inline constexpr std::string_view event_window = "org.a11y.atspi.Event.Window";
inline constexpr std::string_view event_focus = "org.a11y.atspi.Event.Focus";

struct Event {
    ObjectId source;
    std::string interface_name; // one of event_object, event_window, event_focus
    std::string member;         // e.g. "StateChanged"
    std::string detail;         // e.g. "focused"
    std::int32_t detail1 = 0;
    std::int32_t detail2 = 0;
    // The signal's any_data: a number, a string, or an object (a child).
    std::variant<std::int32_t, std::string, ObjectId> data = 0;
    bool operator==(const Event&) const = default;
};

// The event's name as listeners register for it, e.g.
// "object:state-changed:focused", "window:activate", "focus:".
std::string event_class(const Event& event);

// Whether a listener's event string covers any event the bridge sends.
bool covers_sent_events(std::string_view listener);

// The events for `after` replacing `before` (nothing: the window is new).
// `index` is the window's place among the application's children.
std::vector<Event> window_events(const Window* before, const Window& after, std::int32_t index);
// The events for a window going away.
std::vector<Event> closed_window_events(const Window& window, std::int32_t index);
// After a menu has closed: the focus is back on the highlighted item of the
// newest menu still open (a submenu left for its menu), or, with none, in
// the active window, whose focused node says so again. A menu takes the
// keyboard without the window under it losing its activation, so nothing
// else would tell a screen reader where the user now is.
std::vector<Event> focus_back_events(const std::vector<const Window*>& windows);
// Something to be said now, from the focused object of the active window
// (that window, or the application, when nothing has the focus), politely:
// after what is being said.
Event announcement_event(const std::vector<const Window*>& windows, const std::string& text);

} // namespace atspi
