// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_diff.h"

#include "platform/bus/atspi/atspi_constants.h"
#include "platform/bus/atspi/atspi_listeners.h"
#include "platform/bus/atspi/atspi_text.h"

#include <algorithm>
#include <cctype>

namespace atspi {

namespace {

// "StateChanged" -> "state-changed".
std::string hyphenated(std::string_view member) {
    std::string out;
    for (const char c : member) {
        // The casts to unsigned char keep a char with a negative value from reaching isupper and
        // tolower, where it would be undefined behaviour.
        if (std::isupper(static_cast<unsigned char>(c))) {
            // Nothing is written yet at the first letter, so a leading capital gets no hyphen.
            if (!out.empty()) {
                out += '-';
            }
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        } else {
            out += c;
        }
    }
    return out;
}

// detail1 carries the new state, 1 for set and 0 for cleared; the data stays the number 0.
Event state_event(ObjectId source, std::string_view name, bool on) {
    return {source, std::string(event_object), "StateChanged", std::string(name), on ? 1 : 0, 0, 0};
}

// The new name travels in the data as a string, so a listener has it without asking back.
Event name_event(ObjectId source, const std::string& name) {
    return {source, std::string(event_object), "PropertyChange", "accessible-name", 0, 0, name};
}

// Goes by the rows of announced_states, not by bits, so a bit with two rows yields two events:
// enabled going off sends "enabled" 0 and then "sensitive" 0. A changed bit without a row, such as
// focusable, sends nothing.
void state_events(std::vector<Event>& events, ObjectId source, std::uint64_t before,
                  std::uint64_t after, std::uint64_t skipped) {
    for (const auto& state : announced_states()) {
        // window_events skips the focused bit here and sends focus changes itself, since they have
        // to be ordered across nodes.
        if (state.our_bit & skipped) {
            continue;
        }
        const bool was = (before & state.our_bit) != 0;
        const bool is = (after & state.our_bit) != 0;
        if (was != is) {
            events.push_back(state_event(source, state.name, is));
        }
    }
}

// For "255" becoming "12" this gives a delete with offset 0, length 3 and the old text, then an
// insert with offset 0, length 2 and the new one. An empty side is left out.
void text_events(std::vector<Event>& events, ObjectId source, const std::string& before,
                 const std::string& after) {
    // An absent text arrives as "", so a node going from no text to an empty one differs for the
    // caller but ends here without an event.
    if (before == after) {
        return;
    }
    // The whole text out and the new one in: screen readers read the new
    // contents either way, and offsets stay trivially right.
    if (!before.empty()) {
        events.push_back({source, std::string(event_object), "TextChanged", "delete", 0,
                          character_count(before), before});
    }
    if (!after.empty()) {
        events.push_back({source, std::string(event_object), "TextChanged", "insert", 0,
                          character_count(after), after});
    }
}

// Tells one fact in two forms, a state change and then an event of the Focus interface, so that
// listeners registered for either one hear it.
void focus_gained(std::vector<Event>& events, ObjectId source) {
    events.push_back(state_event(source, "focused", true));
    events.push_back({source, std::string(event_focus), "Focus", "", 0, 0, 0});
}

} // namespace

std::string event_class(const Event& event) {
    std::string_view interface_name = event.interface_name;
    // Leaves what follows the last dot, "Object" of "org.a11y.atspi.Event.Object". With no dot,
    // npos + 1 wraps to 0 and the name stays whole.
    interface_name.remove_prefix(interface_name.rfind('.') + 1);
    std::string name = hyphenated(interface_name) + ":";
    // A focus event ends at "focus:". The others keep both colons even with an empty detail, as in
    // "window:activate:", and the list in covers_sent_events is spelled the same way.
    if (event.interface_name != event_focus) {
        name += hyphenated(event.member) + ":" + event.detail;
    }
    return name;
}

bool covers_sent_events(std::string_view listener) {
    // Built once, on the first call. The fixed names are written out by hand, so a new kind of
    // event has to be added here too, or a listener for that alone would not count as covered.
    static const std::vector<std::string> sent = [] {
        std::vector<std::string> classes{"object:children-changed:add",
                                         "object:children-changed:remove",
                                         "object:property-change:accessible-name",
                                         "object:property-change:accessible-description",
                                         "object:property-change:accessible-value",
                                         "object:text-changed:insert",
                                         "object:text-changed:delete",
                                         "object:announcement:",
                                         "window:create:",
                                         "window:destroy:",
                                         "window:activate:",
                                         "window:deactivate:",
                                         "focus:"};
        classes.emplace_back("object:state-changed:active");
        classes.emplace_back("object:state-changed:focused");
        // Taken from the table state_events walks, so a new row there is covered without an edit
        // here. A name listed twice changes nothing, as one match is enough.
        for (const auto& state : announced_states())
            classes.push_back("object:state-changed:" + std::string(state.name));
        return classes;
    }();
    return std::any_of(sent.begin(), sent.end(), [&](const std::string& event_class) {
        return listener_matches(listener, event_class);
    });
}

// Compares the window's own fields first, then the nodes of `after` in their order. Nodes found in
// `before` alone are not visited, so `after` may hold just the changed ones. A node without an old
// version can send a focus gain, but no name, text or state change.
std::vector<Event> window_events(const Window* before, const Window& after, std::int32_t index) {
    std::vector<Event> events;
    const ObjectId window{after.surface, 0};
    // A new window starts from no states, so one that opens active is announced as activated.
    const std::uint64_t window_before = before ? before->states : 0;
    if (!before) {
        events.push_back(
            {ObjectId{}, std::string(event_object), "ChildrenChanged", "add", index, 0, window});
        events.push_back({window, std::string(event_window), "Create", "", 0, 0, after.title});
    } else if (before->title != after.title) {
        events.push_back(name_event(window, after.title));
    }
    // The frame's activation, and the focus moving out, go before the focus
    // moving in, so that the focus lands in an active window.
    const bool was_active = (window_before & bus_state_active) != 0;
    const bool is_active = (after.states & bus_state_active) != 0;
    if (was_active != is_active) {
        events.push_back(state_event(window, "active", is_active));
        events.push_back({window, std::string(event_window), is_active ? "Activate" : "Deactivate",
                          "", 0, 0, after.title});
    }
    // Gains wait here until the loop is done. With the focus moving from a later node to an
    // earlier one, the gain would otherwise be sent before the loss.
    std::vector<Event> gained;
    for (const Node& node : after.nodes) {
        const ObjectId source{after.surface, node.id};
        const Node* old = before ? find_node(*before, node.id) : nullptr;
        const std::uint64_t old_states = old ? old->states : 0;
        if (old && old->name != node.name) {
            events.push_back(name_event(source, node.name));
        }
        if (old && old->description != node.description) {
            events.push_back({source, std::string(event_object), "PropertyChange",
                              "accessible-description", 0, 0, node.description});
        }
        if (old && old->text != node.text) {
            text_events(events, source, old->text.value_or(""), node.text.value_or(""));
        }
        // The event says that the value changed, not what it is now: its data is 0.
        if (old && node.role == bus_role_spin_button && old->value != node.value) {
            events.push_back(
                {source, std::string(event_object), "PropertyChange", "accessible-value", 0, 0, 0});
        }
        if (old) {
            state_events(events, source, old_states, node.states, bus_state_focused);
        }
        const bool had_focus = (old_states & bus_state_focused) != 0;
        const bool has_focus = (node.states & bus_state_focused) != 0;
        // A window active again (a menu closed over it) says again where the
        // focus is, as the user is back there.
        const bool back = before && has_focus && !was_active && is_active;
        if (had_focus && !has_focus) {
            events.push_back(state_event(source, "focused", false));
        } else if ((has_focus && !had_focus) || back) {
            focus_gained(gained, source);
        }
    }
    events.insert(events.end(), gained.begin(), gained.end());
    return events;
}

// An active window is deactivated first, without the "active" state change window_events would
// send. The removal comes last, from the application, with the index in detail1 and the window as
// the data.
std::vector<Event> closed_window_events(const Window& window, std::int32_t index) {
    const ObjectId source{window.surface, 0};
    std::vector<Event> events;
    if (window.states & bus_state_active) {
        events.push_back({source, std::string(event_window), "Deactivate", "", 0, 0, window.title});
    }
    events.push_back({source, std::string(event_window), "Destroy", "", 0, 0, window.title});
    events.push_back(
        {ObjectId{}, std::string(event_object), "ChildrenChanged", "remove", index, 0, source});
    return events;
}

Event announcement_event(const std::vector<const Window*>& windows, const std::string& text) {
    // The newest active window's focused object; else that window; else the
    // application.
    ObjectId source{};
    // There is no early exit: a later active window overwrites an earlier one, so the list has to
    // run from oldest to newest.
    for (const Window* window : windows) {
        if ((window->states & bus_state_active) == 0)
            continue;
        // Set before the nodes are searched, so that a newer active window without a focused node
        // still replaces an older window's node.
        source = ObjectId{window->surface, 0};
        for (const Node& node : window->nodes)
            if (node.states & bus_state_focused)
                source = ObjectId{window->surface, node.id};
    }
    constexpr std::int32_t polite = 1;
    return Event{source, std::string(event_object), "Announcement", "", polite, 0, text};
}

std::vector<Event> focus_back_events(const std::vector<const Window*>& windows) {
    std::vector<Event> events;
    // A submenu closed over its menu: the user is back on the menu's item.
    for (auto window = windows.rbegin(); window != windows.rend(); ++window) {
        if ((*window)->role != bus_role_popup_menu)
            continue;
        for (const Node& node : (*window)->nodes)
            if (node.states & bus_state_focused)
                focus_gained(events, ObjectId{(*window)->surface, node.id});
        // Ends here even when the menu has no focused node; the result is then empty and the
        // windows under it are not asked.
        return events;
    }
    // No menu is open. A focused node in an inactive window is passed over, as the keyboard is not
    // there.
    for (const Window* window : windows) {
        if ((window->states & bus_state_active) == 0)
            continue;
        for (const Node& node : window->nodes)
            if (node.states & bus_state_focused)
                focus_gained(events, ObjectId{window->surface, node.id});
    }
    return events;
}

} // namespace atspi
