// SPDX-License-Identifier: MIT
#include "platform/support/program_name.h"
#include "platform/x11/dnd/x11_drag_out.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/port/xcb_port_fake.h"
#include "tests/support/stdout_capture.h"

#include <chrono>
#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

constexpr xcb_window_t root = 0x100;
constexpr xcb_window_t window = 0x300;
constexpr xcb_window_t target = 0x400;

// Feeds hand-made events to a real X11DragOut over a fake port, which records the calls and
// messages the tests look at.
class DragOutTest : public ::testing::Test {
protected:
    FakeXcbPort port;
    X11Keyboard keyboard{port};
    // Declared after port and keyboard because it holds references to both: they are built before
    // it and destroyed after it.
    X11DragOut drag{port, Atoms::intern(port), root, keyboard};

    bool button_release(std::uint8_t button) {
        xcb_button_release_event_t release{};
        release.response_type = XCB_BUTTON_RELEASE;
        release.detail = button;
        release.event = window;
        return drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&release));
    }
    // Evdev keycodes: 9 Escape, 38 the A key.
    bool key(xcb_keycode_t code) {
        xcb_key_press_event_t press{};
        press.response_type = XCB_KEY_PRESS;
        press.detail = code;
        press.event = window;
        return drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&press));
    }
    // Puts an XdndAware window directly under the root, so that the source's search meets it at
    // the first level. The property is one 32-bit value stored as its four raw bytes, the form the
    // source copies back out.
    void over_target() {
        const std::uint32_t version = 5;
        port.properties[{target, port.atom("XdndAware")}] = {
            XCB_ATOM_ATOM, 32, std::string(reinterpret_cast<const char*>(&version), 4)};
        port.children[root] = target;
    }
};

TEST_F(DragOutTest, TheDragHoldsThePointerUntilTheReleaseWhichTheWindowStillHears) {
    over_target();
    ASSERT_TRUE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 10));
    EXPECT_TRUE(drag.active());
    ASSERT_EQ(port.calls(Call::grab_pointer).size(), 1U);
    // The fake keeps the grab's cursor in the atom field of the recorded call.
    EXPECT_NE(port.calls(Call::grab_pointer)[0].atom, xcb_atom_t{XCB_CURSOR_NONE})
        << "with the drag's cursor";
    EXPECT_EQ(port.calls(Call::grab_keyboard).size(), 1U);

    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.root_x = 50;
    motion.root_y = 60;
    EXPECT_TRUE(drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&motion)));
    ASSERT_FALSE(port.client_messages().empty());
    // The first motion over a target sends XdndEnter and then XdndPosition, so the position is the
    // last message.
    EXPECT_EQ(port.client_messages().back().type, port.atom("XdndPosition"));

    EXPECT_TRUE(button_release(3)) << "another button's release is the drag's";
    EXPECT_TRUE(port.calls(Call::ungrab).empty());
    // No XdndStatus has arrived, so the source is still waiting to drop, yet the grab is let go at
    // once.
    EXPECT_FALSE(button_release(1));
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

TEST_F(DragOutTest, EscapeLeavesTheTargetAndEndsTheDragAndOtherKeysDoNot) {
    over_target();
    ASSERT_TRUE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 10));
    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.root_x = 50;
    motion.root_y = 60;
    drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&motion));
    EXPECT_TRUE(key(38));
    EXPECT_TRUE(drag.active());
    // Escape counts as the drag's own event, hence true, and it ends the drag even though the
    // position is still unanswered.
    EXPECT_TRUE(key(9));
    EXPECT_FALSE(drag.active());
    ASSERT_FALSE(port.client_messages().empty());
    EXPECT_EQ(port.client_messages().back().type, port.atom("XdndLeave"));
    // The single ungrab comes from ended(), which the cancel calls.
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

TEST_F(DragOutTest, APointerHeldByAnotherClientStartsNoDrag) {
    port.pointer_grab = XCB_GRAB_STATUS_ALREADY_GRABBED;
    EXPECT_FALSE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 10));
    EXPECT_FALSE(drag.active());
    // The pointer is asked for first, so its refusal leaves the keyboard untouched.
    EXPECT_TRUE(port.calls(Call::grab_keyboard).empty());
    EXPECT_EQ(port.selection_owner(port.atom("XdndSelection")), xcb_window_t{XCB_WINDOW_NONE})
        << "XdndSelection let go";
}

// Each way a drag fails says so once, on a line of the program's own.
TEST_F(DragOutTest, AFailedDragIsOneLineUnderTheProgramsName) {
    const std::string tool = program_name();
    {
        port.refuse_selections = true;
        StdoutCapture console;
        EXPECT_FALSE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 10));
        // Comparing the entire output shows that nothing else was printed.
        EXPECT_EQ(console.finish(),
                  tool + ": drag not started: the drag selection could not be taken\n");
        port.refuse_selections = false;
    }
    {
        port.pointer_grab = XCB_GRAB_STATUS_ALREADY_GRABBED;
        StdoutCapture console;
        // The failed start left an idle source for the same window, and this start uses it again.
        EXPECT_FALSE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 11));
        EXPECT_EQ(console.finish(),
                  tool + ": drag not started: the pointer could not be grabbed\n");
        port.pointer_grab = XCB_GRAB_STATUS_SUCCESS;
    }
    over_target();
    StdoutCapture console;
    ASSERT_TRUE(drag.start(window, SelectionData{"#3366FF", std::nullopt}, 12));
    xcb_motion_notify_event_t motion{};
    motion.response_type = XCB_MOTION_NOTIFY;
    motion.root_x = 50;
    motion.root_y = 60;
    drag.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&motion));
    // The position has had no status, so this only marks the drop as waiting, while the 1.5 second
    // limit set with the position keeps running. The time passed in next is well beyond it, which
    // saves a real wait.
    button_release(1);
    // The target never finishes the drop.
    drag.on_deadline(std::chrono::steady_clock::now() + std::chrono::seconds(10));
    EXPECT_FALSE(drag.active());
    EXPECT_EQ(console.finish(), tool + ": drag ended: the target did not answer\n");
}

} // namespace
