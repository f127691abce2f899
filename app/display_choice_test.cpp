// SPDX-License-Identifier: MIT
// The display the program chooses from its environment, of every display
// it has.
#include "app/display_choice.h"
#include "platform/app/display_registry.h"
#include "platform/displays/displays.h"
#include "platform/support/scoped_env.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct ChoiceCase {
    const char* named;   // SWATCHWELL_DISPLAY; nullptr: unset
    const char* display; // DISPLAY; nullptr: unset
    const char* chosen;  // the registration's name; nullptr: none, and why
};

TEST(DisplayChoice, FromTheEnvironment) {
    const ChoiceCase cases[] = {
        {"headless", ":5", "headless"}, // named, over a display that is there
        {"x11", nullptr, "x11"},        // named, whether there or not
        {"wayland", ":5", nullptr},     // no such display
        {"", nullptr, "x11"},           // none named, none there: X11 says why
        {nullptr, nullptr, "x11"},      {nullptr, "", "x11"},
        {nullptr, ":5", "x11"}, // there by itself
    };
    const std::vector<DisplayRegistration> displays = all_displays();
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(std::string("SWATCHWELL_DISPLAY=") + (c.named ? c.named : "(unset)") +
                     " DISPLAY=" + (c.display ? c.display : "(unset)"));
        const ScopedEnv named("SWATCHWELL_DISPLAY", c.named);
        const ScopedEnv display("DISPLAY", c.display);
        const DisplayChoice choice =
            choose_display_driver(displays, display_named_by_environment());
        if (c.chosen == nullptr) {
            EXPECT_EQ(choice.driver, nullptr);
            EXPECT_EQ(choice.problem,
                      "no display called 'wayland' (this program has: x11, headless)");
            continue;
        }
        ASSERT_NE(choice.driver, nullptr) << choice.problem;
        EXPECT_EQ(choice.driver->name, c.chosen);
    }
}

// A display there by itself comes before one that says why none is; one
// used only by name is never taken otherwise.
TEST(DisplayChoice, TheFirstPresentElseTheFirstThatCanBe) {
    const auto make = [](const char* name, bool (*present)()) {
        DisplayRegistration r;
        r.name = name;
        r.present = present;
        return r;
    };
    bool (*absent)() = [] { return false; };
    bool (*there)() = [] { return true; };
    const std::vector<DisplayRegistration> drivers = {make("by-name", nullptr), make("a", absent),
                                                      make("b", there), make("c", there)};
    EXPECT_EQ(choose_display_driver(drivers, "").driver->name, "b");
    const std::vector<DisplayRegistration> none_there = {make("by-name", nullptr),
                                                         make("a", absent), make("b", absent)};
    EXPECT_EQ(choose_display_driver(none_there, "").driver->name, "a");
    const DisplayChoice only_by_name = choose_display_driver({make("by-name", nullptr)}, "");
    EXPECT_EQ(only_by_name.driver, nullptr);
    EXPECT_EQ(only_by_name.problem,
              "no display is chosen, and none is there by itself (this program has: by-name)");
}

// The test's main has chosen the headless display and made nothing yet.
TEST(DisplayChoiceDeathTest, ChosenOnceAndBeforeTheFirstUse) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(choose_display("x11"), "^the chosen display set twice");
    EXPECT_DEATH(set_display_drivers({}), "^the displays set twice");
    EXPECT_EQ(display_session_name().rfind("headless-", 0), 0u);
}

} // namespace
