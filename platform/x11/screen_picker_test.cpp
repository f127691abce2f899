// SPDX-License-Identifier: MIT
#include "platform/x11/screen_picker.h"
#include "platform/x11/x11_keyboard.h"
#include "platform/x11/xcb_port_fake.h"

#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

// Both the picker and the made-up events use this id, so the grab's window can be checked against
// it.
constexpr xcb_window_t root = 0x100;

// Runs the real picker and keyboard code over a fake port. The port is declared first so that it
// is destroyed last: the picker's destructor may still call it.
class PickerTest : public ::testing::Test {
protected:
    FakeXcbPort port;
    X11Keyboard keyboard{port};
    ScreenPicker picker{port, root, &keyboard};

    // Feeds one button event and returns what the picker answered, empty while the pick goes on.
    // It also expects the event to be consumed, so it suits only a running pick. Press and release
    // events share one layout in xcb, so one struct serves for both.
    std::optional<ScreenPickResult> button(bool press, std::uint8_t button, std::int16_t x = 0,
                                           std::int16_t y = 0) {
        xcb_button_press_event_t e{};
        e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        e.detail = button;
        e.root = root;
        e.root_x = x;
        e.root_y = y;
        std::optional<ScreenPickResult> done;
        EXPECT_TRUE(picker.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&e), &done));
        return done;
    }
    // Evdev keycodes: 9 Escape, 38 the A key.
    std::optional<ScreenPickResult> key(xcb_keycode_t code) {
        // Only the keycode and the root are filled in; the zeroed state means that no modifiers
        // are held.
        xcb_key_press_event_t e{};
        e.response_type = XCB_KEY_PRESS;
        e.detail = code;
        e.root = root;
        std::optional<ScreenPickResult> done;
        EXPECT_TRUE(picker.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&e), &done));
        return done;
    }
};

// Follows a whole pick, with stray buttons before and during the deciding press to show that they
// neither answer nor end it.
TEST_F(PickerTest, APressReadsThePixelAndItsReleaseEndsThePick) {
    // Each channel has its own value, so swapped channels or a wrong byte order would show in the
    // checks below.
    port.screen[{12, 34}] = 0x00336699;
    ASSERT_EQ(picker.start().status, B_OK);
    ASSERT_EQ(port.calls(Call::grab_pointer).size(), 1U);
    EXPECT_EQ(port.calls(Call::grab_pointer)[0].window, root);
    EXPECT_EQ(port.calls(Call::grab_keyboard).size(), 1U);

    EXPECT_FALSE(button(true, 2, 12, 34)) << "the middle button picks nothing";
    EXPECT_FALSE(button(true, 1, 12, 34)) << "answered at the release";
    // Button 1 is the one being waited for, so this release must not bring the answer.
    EXPECT_FALSE(button(false, 3));
    const std::optional<ScreenPickResult> done = button(false, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, B_OK);
    EXPECT_EQ(done->colour.red, 0x33);
    EXPECT_EQ(done->colour.green, 0x66);
    EXPECT_EQ(done->colour.blue, 0x99);
    EXPECT_FALSE(picker.active());
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

// Runs two picks on one picker, which also shows that a finished pick leaves nothing behind that
// stops or colours the next.
TEST_F(PickerTest, ASecondaryPressCancelsAndAnUnreadablePixelIsAnError) {
    ASSERT_EQ(picker.start().status, B_OK);
    button(true, 3);
    const std::optional<ScreenPickResult> cancelled = button(false, 3);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, B_CANCELED);

    ASSERT_EQ(picker.start().status, B_OK);
    // The press already settles on an error, but like a colour it is answered at the release.
    button(true, 1, 5, 5); // nothing readable there
    const std::optional<ScreenPickResult> failed = button(false, 1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, B_ERROR);
    EXPECT_FALSE(failed->reason.empty());
}

// The helper checks that the A key was consumed; the empty result and active() show that it did
// not end the pick.
TEST_F(PickerTest, EscapeCancelsAndOtherKeysAreSwallowed) {
    ASSERT_EQ(picker.start().status, B_OK);
    EXPECT_FALSE(key(38));
    EXPECT_TRUE(picker.active());
    // No key release is sent: Escape answers at its press, unlike the buttons.
    const std::optional<ScreenPickResult> cancelled = key(9);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, B_CANCELED);
    EXPECT_FALSE(picker.active());
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

// Refuses each grab in turn, as the two failures have different things to undo.
TEST_F(PickerTest, GrabsHeldByAnotherProgramStartNoPickAndLeaveNothingHeld) {
    port.pointer_grab = XCB_GRAB_STATUS_ALREADY_GRABBED;
    ScreenPickResult refused = picker.start();
    EXPECT_EQ(refused.status, B_ERROR);
    EXPECT_EQ(refused.reason, "the pointer is held by another program");
    // A refused pointer stops start() before it asks for the keyboard.
    EXPECT_TRUE(port.calls(Call::grab_keyboard).empty());

    port.pointer_grab = XCB_GRAB_STATUS_SUCCESS;
    port.keyboard_grab = XCB_GRAB_STATUS_FROZEN;
    refused = picker.start();
    EXPECT_EQ(refused.status, B_ERROR);
    EXPECT_EQ(refused.reason, "the keyboard is frozen by another program");
    // One call over both attempts: the first never held the pointer, and the second had to return
    // it.
    EXPECT_EQ(port.calls(Call::ungrab_pointer).size(), 1U) << "the pointer given back";
    EXPECT_FALSE(picker.active());
}

} // namespace
