// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_listeners.h"

#include <gtest/gtest.h>

namespace {

TEST(AtspiListeners, AListenerCoversTheEventsItsPartsName) {
    struct Case {
        const char* listener;
        const char* event;
        bool matches;
    };
    const Case cases[] = {
        {"object:state-changed:focused", "object:state-changed:focused", true},
        {"object:state-changed:", "object:state-changed:focused", true},
        {"object:state-changed", "object:state-changed:checked", true},
        {"object:", "object:text-changed:insert", true},
        {"object", "object:property-change:accessible-name", true},
        {"", "window:activate:", true},
        {"focus:", "focus:", true},
        {"object:state-changed:checked", "object:state-changed:focused", false},
        {"object:state-changed:focused", "object:state-changed:", false},
        {"window:", "object:state-changed:focused", false},
        {"window:activate", "window:deactivate:", false},
        {"object:text-changed:insert", "object:text-changed:delete", false},
        // An empty part between two names stands for any.
        {"object::focused", "object:state-changed:focused", true},
        {"object::focused", "object:state-changed:checked", false},
        // The registry's own spelling of what was asked for.
        {"Object:PropertyChange:AccessibleName", "object:property-change:accessible-name", true},
        {"Object:StateChanged:", "object:state-changed:focused", true},
        {"Window:Activate", "window:activate:", true},
        {"Object:StateChanged:Checked", "object:state-changed:focused", false},
        {"Object:TextChanged", "object:text-caret-moved:", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atspi::listener_matches(c.listener, c.event), c.matches)
            << c.listener << " / " << c.event;
    }
}

TEST(AtspiListeners, DeregisteringTakesOneRegistrationAway) {
    atspi::EventListeners listeners;
    EXPECT_FALSE(listeners.wants("focus:"));
    listeners.add(":1.5", "focus:");
    listeners.add(":1.5", "focus:");
    listeners.add(":1.6", "window:");
    EXPECT_TRUE(listeners.wants("focus:"));
    EXPECT_FALSE(listeners.wants("object:state-changed:focused"));
    listeners.remove(":1.5", "focus:");
    EXPECT_TRUE(listeners.wants("focus:"));
    listeners.remove(":1.6", "focus:"); // not its registration
    listeners.remove(":1.5", "focus:");
    EXPECT_FALSE(listeners.wants("focus:"));
    EXPECT_TRUE(listeners.wants("window:activate:"));
    // A client that left takes all of its registrations with it.
    listeners.add(":1.6", "object:");
    listeners.remove(":1.6", "");
    EXPECT_FALSE(listeners.any());
}

} // namespace
