// SPDX-License-Identifier: MIT
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/pick/loupe_image.h"
#include "platform/x11/pick/screen_picker.h"
#include "platform/x11/port/xcb_port_fake.h"
#include "tests/support/test_screens.h"

#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

// Runs ScreenPicker against FakeXcbPort, which answers from fields the tests set and records the
// requests made through it. Tests build raw xcb events, pass them to handle_event and check both
// the optional result and the recorded calls. An empty result means the pick goes on; a filled one
// means it has ended. PickerTest gives the picker no screen and so gets no loupe, while
// LoupePickTest gives one and must also call draw_loupe, which is what paints. In both, start
// comes before the first event.
constexpr xcb_window_t root = 0x100;

class PickerTest : public ::testing::Test {
protected:
    // The port comes first because the keyboard and the picker are built from it. Members are
    // built in this order and destroyed in reverse, so the port outlives both.
    FakeXcbPort port;
    X11Keyboard keyboard{port};
    ScreenPicker picker{port, root, &keyboard};

    // Expects the picker to take the event, so it suits only a pick that is under way. The
    // position defaults to 0,0, which lets a release arrive somewhere other than its press.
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
        // Also expects the event to be taken, whatever the key: a key that does nothing must still
        // not pass through to the windows.
        xcb_key_press_event_t e{};
        e.response_type = XCB_KEY_PRESS;
        e.detail = code;
        e.root = root;
        std::optional<ScreenPickResult> done;
        EXPECT_TRUE(picker.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&e), &done));
        return done;
    }
};

TEST_F(PickerTest, APressReadsThePixelAndItsReleaseEndsThePick) {
    // The pixel value holds red, green and blue from the high byte down: 0x00336699 gives 0x33,
    // 0x66 and 0x99, as checked below.
    port.screen[{12, 34}] = 0x00336699;
    ASSERT_EQ(picker.start().status, B_OK);
    ASSERT_EQ(port.calls(Call::grab_pointer).size(), 1U);
    EXPECT_EQ(port.calls(Call::grab_pointer)[0].window, root);
    EXPECT_EQ(port.calls(Call::grab_keyboard).size(), 1U);

    EXPECT_FALSE(button(true, 2, 12, 34)) << "the middle button picks nothing";
    EXPECT_FALSE(button(true, 1, 12, 34)) << "answered at the release";
    // Releasing a button other than the one pressed must not end the pick, even with button 1
    // still down.
    EXPECT_FALSE(button(false, 3));
    // This release is sent at 0,0, yet the colour expected is the one at 12,34, so the pixel is
    // the one under the press.
    const std::optional<ScreenPickResult> done = button(false, 1);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, B_OK);
    EXPECT_EQ(done->colour.red, 0x33);
    EXPECT_EQ(done->colour.green, 0x66);
    EXPECT_EQ(done->colour.blue, 0x99);
    EXPECT_FALSE(picker.active());
    // One ungrab is expected for the pointer and keyboard grabs together. The separate
    // ungrab_pointer call is the one expected when only the pointer had been taken.
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

TEST_F(PickerTest, ASecondaryPressCancelsAndAnUnreadablePixelIsAnError) {
    ASSERT_EQ(picker.start().status, B_OK);
    // The result is not looked at here, since cancelling too is answered at the release. Starting
    // again afterwards shows that a picker can be reused once a pick has ended.
    button(true, 3);
    const std::optional<ScreenPickResult> cancelled = button(false, 3);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, B_CANCELED);

    ASSERT_EQ(picker.start().status, B_OK);
    // The fake's screen has no entry for 5,5, so the read fails. The pick still ends at the
    // release, with B_ERROR and a reason to show.
    button(true, 1, 5, 5); // nothing readable there
    const std::optional<ScreenPickResult> failed = button(false, 1);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, B_ERROR);
    EXPECT_FALSE(failed->reason.empty());
}

TEST_F(PickerTest, EscapeCancelsAndOtherKeysAreSwallowed) {
    ASSERT_EQ(picker.start().status, B_OK);
    // An empty result together with the helper's own check means the key was taken but changed
    // nothing.
    EXPECT_FALSE(key(38));
    EXPECT_TRUE(picker.active());
    const std::optional<ScreenPickResult> cancelled = key(9);
    ASSERT_TRUE(cancelled);
    EXPECT_EQ(cancelled->status, B_CANCELED);
    EXPECT_FALSE(picker.active());
    EXPECT_EQ(port.calls(Call::ungrab).size(), 1U);
}

TEST_F(PickerTest, GrabsHeldByAnotherProgramStartNoPickAndLeaveNothingHeld) {
    // The pointer is asked for first. When that is refused, start returns at once, so no keyboard
    // grab may be recorded.
    port.pointer_grab = XCB_GRAB_STATUS_ALREADY_GRABBED;
    ScreenPickResult refused = picker.start();
    EXPECT_EQ(refused.status, B_ERROR);
    EXPECT_EQ(refused.reason, "the pointer is held by another program");
    EXPECT_TRUE(port.calls(Call::grab_keyboard).empty());

    // Now the pointer is granted and the keyboard is not, so start has something to undo: the
    // pointer must be released before it returns the error.
    port.pointer_grab = XCB_GRAB_STATUS_SUCCESS;
    port.keyboard_grab = XCB_GRAB_STATUS_FROZEN;
    refused = picker.start();
    EXPECT_EQ(refused.status, B_ERROR);
    EXPECT_EQ(refused.reason, "the keyboard is frozen by another program");
    EXPECT_EQ(port.calls(Call::ungrab_pointer).size(), 1U) << "the pointer given back";
    EXPECT_FALSE(picker.active());
}

// Evdev keycodes: 36 Return, 65 Space, 111 Up, 113 Left, 114 Right, 116 Down.
class LoupePickTest : public ::testing::Test {
protected:
    // The screen is given as scale, width and height in pixels. It is a parameter so that a
    // derived fixture can run the same helpers on other screens.
    explicit LoupePickTest(LoupeScreen screen = {1, 1280, 800})
        : picker{port, root, &keyboard, screen} {}

    FakeXcbPort port;
    X11Keyboard keyboard{port};
    ScreenPicker picker;

    // Takes a void pointer so that each xcb event struct can be passed without a cast at the call.
    // They all begin with response_type, which tells the picker which one it has.
    std::optional<ScreenPickResult> offer(const void* event) {
        std::optional<ScreenPickResult> done;
        EXPECT_TRUE(picker.handle_event(static_cast<const xcb_generic_event_t*>(event), &done));
        return done;
    }
    // Only the event carries the new position; port.pointer stays as it was. No motion may end a
    // pick, hence the check inside.
    void motion(std::int16_t x, std::int16_t y) {
        xcb_motion_notify_event_t e{};
        e.response_type = XCB_MOTION_NOTIFY;
        e.root = root;
        e.same_screen = 1;
        e.root_x = x;
        e.root_y = y;
        EXPECT_FALSE(offer(&e));
    }
    // A click happens where the fake's pointer is, or at 0,0 when it has none. Motions sent by the
    // helper above do not change that place.
    std::optional<ScreenPickResult> button(bool press, std::uint8_t button) {
        xcb_button_press_event_t e{};
        e.response_type = press ? XCB_BUTTON_PRESS : XCB_BUTTON_RELEASE;
        e.detail = button;
        e.root = root;
        e.same_screen = 1;
        if (port.pointer) {
            e.root_x = port.pointer->x;
            e.root_y = port.pointer->y;
        }
        return offer(&e);
    }
    // X reports one wheel notch as a press and a release of button 4 or 5, so each turn sends both
    // and expects neither to end the pick.
    void wheel(std::uint8_t button, int times) {
        for (int i = 0; i < times; ++i) {
            EXPECT_FALSE(button_press_release(button));
        }
    }
    // The press is sent and its answer stored first, and the release comes before the || so that
    // it is sent even when the press already gave a result.
    bool button_press_release(std::uint8_t b) {
        const bool pressed = button(true, b).has_value();
        return button(false, b).has_value() || pressed;
    }
    std::optional<ScreenPickResult> key(xcb_keycode_t code, std::uint16_t state = 0) {
        xcb_key_press_event_t e{};
        e.response_type = XCB_KEY_PRESS;
        e.detail = code;
        e.root = root;
        e.state = state;
        return offer(&e);
    }
    // The one loupe window made, and the frames drawn into it.
    xcb_window_t loupe() const {
        // Gives XCB_NONE unless exactly one window was ever made, closed ones included. Tests that
        // start more than one pick therefore take the last create_window themselves.
        const auto made = port.calls(Call::create_window);
        return made.size() == 1 ? made[0].window : XCB_NONE;
    }
    // Counts reads of the screen, since each frame drawn reads its pixels once.
    std::size_t frames() const { return port.calls(Call::get_image).size(); }
};

TEST_F(LoupePickTest, TheLoupeFollowsTheNewestMotionOnceATurnBesideThePointer) {
    port.pointer = XcbPort::PointerPosition{300, 200};
    ASSERT_EQ(picker.start().status, B_OK);
    ASSERT_NE(loupe(), XCB_NONE);
    EXPECT_TRUE(port.alive(loupe()));
    EXPECT_EQ(port.calls(Call::grab_pointer).size(), 1U);
    EXPECT_TRUE(picker.draw_loupe()) << "the first frame, before the wait";
    EXPECT_FALSE(picker.draw_loupe()) << "nothing changed since";

    const LoupeGeometry g = loupe_geometry(loupe_default_zoom, 1);
    // The last motion has i = 999, which puts the pointer at 400 + 99 = 499 and 300 + 5 = 305.
    // Only that position may show in the frame.
    for (int i = 0; i < 1000; ++i)
        motion(static_cast<std::int16_t>(400 + i % 300), static_cast<std::int16_t>(300 + i % 7));
    // Marks the end of the log so that the checks below see only what drawing this frame sent.
    const std::size_t before = port.requests.size();
    EXPECT_TRUE(picker.draw_loupe());
    EXPECT_FALSE(picker.draw_loupe());
    EXPECT_EQ(frames(), 2U) << "one frame for the thousand motions";
    const int x = 400 + 999 % 300;
    const int y = 300 + 999 % 7;
    const FakeXcbPort::Request read = port.calls(Call::get_image).back();
    // The square read starts reach pixels before the pointer and is 2 * reach + 1 wide, which
    // leaves the pointer's pixel exactly in the middle. The fake keeps that width in the request's
    // atom field.
    EXPECT_EQ(read.x, x - g.reach);
    EXPECT_EQ(read.y, y - g.reach);
    EXPECT_EQ(read.atom, static_cast<xcb_atom_t>(2 * g.reach + 1));
    // Moved beside the newest pointer before the read, then the whole image put.
    const auto moved = port.calls(Call::move_window);
    ASSERT_FALSE(moved.empty());
    // x + reach is the last column read, so + 1 is the first free one and 16 more is the gap.
    // Without the gap the window would touch the pixels it magnifies.
    EXPECT_EQ(moved.back().x, x + g.reach + 1 + 16);
    EXPECT_EQ(moved.back().y, y + g.reach + 1 + 16);
    std::vector<Call> order;
    for (std::size_t i = before; i < port.requests.size(); ++i)
        order.push_back(port.requests[i].call);
    ASSERT_GE(order.size(), 4U);
    // The move has to come before the read: at its old place the loupe could cover the pixels
    // about to be read and would then magnify itself.
    EXPECT_EQ(order.front(), Call::move_window);
    EXPECT_EQ(order[1], Call::get_image);
    EXPECT_EQ(order.back(), Call::flush) << "sent before the wait";
    // Each put_image record holds its number of rows in type. Adding them up checks that the whole
    // height was sent, however many bands it took.
    unsigned rows = 0;
    for (std::size_t i = before; i < port.requests.size(); ++i)
        if (port.requests[i].call == Call::put_image) {
            EXPECT_EQ(port.requests[i].window, loupe());
            rows += port.requests[i].type;
        }
    EXPECT_EQ(rows, static_cast<unsigned>(g.height));

    // A narrow server takes the image in bands.
    port.max_request_bytes = 64 * 1024;
    motion(10, 10);
    const std::size_t puts = port.calls(Call::put_image).size();
    picker.draw_loupe();
    EXPECT_GT(port.calls(Call::put_image).size() - puts, 1U);
    EXPECT_LE(port.calls(Call::put_image).back().data.size(), 64U * 1024);
}

TEST_F(LoupePickTest, TheWheelZoomsBetweenTwoAndSixteenAndPicksNothing) {
    port.pointer = XcbPort::PointerPosition{300, 200};
    ASSERT_EQ(picker.start().status, B_OK);
    picker.draw_loupe();
    EXPECT_EQ(picker.zoom(), 8);
    // Button 4 zooms in and button 5 out. One notch goes from 8 to 10; ten more stop at 16, and
    // twenty back stop at 2.
    wheel(4, 1);
    EXPECT_EQ(picker.zoom(), 10);
    EXPECT_TRUE(picker.draw_loupe()) << "a zoom is a new frame";
    EXPECT_EQ(port.calls(Call::get_image).back().atom,
              static_cast<xcb_atom_t>(2 * loupe_geometry(10, 1).reach + 1))
        << "fewer pixels read, each bigger";
    wheel(4, 10);
    EXPECT_EQ(picker.zoom(), 16);
    wheel(5, 20);
    EXPECT_EQ(picker.zoom(), 2);
    // Draws the frame still owed for the zoom down to 2, so that the next check is about the extra
    // notch alone.
    picker.draw_loupe();
    wheel(5, 1);
    EXPECT_FALSE(picker.draw_loupe()) << "no frame for a zoom already at its limit";
    EXPECT_TRUE(picker.active());
    // Wheel notches arrive as button releases too, and a release is what ends a pick, so this
    // checks that the grabs are still held.
    EXPECT_TRUE(port.calls(Call::ungrab).empty());
}

TEST_F(LoupePickTest, ArrowsMoveThePointerByOneAndWithShiftByTen) {
    port.pointer = XcbPort::PointerPosition{100, 100};
    ASSERT_EQ(picker.start().status, B_OK);
    struct Move {
        xcb_keycode_t code;
        std::uint16_t state;
        int x;
        int y;
    };
    // The rows build on each other: each expected position starts from the one before. The first
    // four go round a one pixel square back to 100,100, and the four with Shift do the same by
    // ten.
    const Move moves[] = {
        {114, 0, 101, 100},
        {116, 0, 101, 101},
        {113, 0, 100, 101},
        {111, 0, 100, 100},
        {114, XCB_MOD_MASK_SHIFT, 110, 100},
        {116, XCB_MOD_MASK_SHIFT, 110, 110},
        {113, XCB_MOD_MASK_SHIFT, 100, 110},
        {111, XCB_MOD_MASK_SHIFT, 100, 100},
    };
    for (const Move& m : moves) {
        EXPECT_FALSE(key(m.code, m.state));
        const FakeXcbPort::Request warp = port.calls(Call::warp_pointer).back();
        EXPECT_EQ(warp.x, m.x) << int{m.code} << " " << m.state;
        EXPECT_EQ(warp.y, m.y) << int{m.code} << " " << m.state;
        EXPECT_EQ(warp.window, root);
    }
    EXPECT_TRUE(picker.draw_loupe()) << "a move is a new frame";
    // Kept on the screen.
    for (int i = 0; i < 20; ++i)
        key(113, XCB_MOD_MASK_SHIFT);
    // Twenty steps of ten from 100 would reach -100. The position stops at 0 instead, and pressing
    // on against the edge does not end the pick.
    EXPECT_EQ(port.calls(Call::warp_pointer).back().x, 0);
    EXPECT_TRUE(picker.active());
}

TEST_F(LoupePickTest, EnterAndSpacePickThePixelUnderTheLoupesCentre) {
    for (const xcb_keycode_t code : {xcb_keycode_t{36}, xcb_keycode_t{65}}) {
        port.pointer = XcbPort::PointerPosition{50, 60};
        // Only 51,60 has this colour, one pixel right of where the motions end. Getting it back
        // proves that the arrow's move counted before the pick.
        port.screen[{51, 60}] = 0x00ABCDEF;
        ASSERT_EQ(picker.start().status, B_OK);
        // Taken from the last create_window because loupe() gives XCB_NONE once the second turn
        // has made another window.
        const xcb_window_t window = port.calls(Call::create_window).back().window;
        motion(40, 60);
        motion(50, 60);
        key(114); // one pixel right
        const std::optional<ScreenPickResult> done = key(code);
        ASSERT_TRUE(done) << int{code};
        EXPECT_EQ(done->status, B_OK);
        EXPECT_EQ(done->colour.red, 0xAB);
        EXPECT_EQ(done->colour.green, 0xCD);
        EXPECT_EQ(done->colour.blue, 0xEF);
        EXPECT_FALSE(picker.active());
        EXPECT_FALSE(port.alive(window)) << "the loupe closed";
        EXPECT_FALSE(picker.draw_loupe());
    }
    EXPECT_EQ(port.calls(Call::ungrab).size(), 2U);
}

TEST_F(LoupePickTest, EscapeOrARightClickCancelsAndGivesEverythingBack) {
    for (const bool escape : {true, false}) {
        ASSERT_EQ(picker.start().status, B_OK);
        const xcb_window_t window = port.calls(Call::create_window).back().window;
        picker.draw_loupe();
        // Leaves a change undrawn when the pick is cancelled. The picker must drop it, which is
        // why two turns give two frames and not four.
        motion(20, 20);
        std::optional<ScreenPickResult> done;
        if (escape) {
            done = key(9);
        } else {
            EXPECT_FALSE(button(true, 3));
            done = button(false, 3);
        }
        ASSERT_TRUE(done);
        EXPECT_EQ(done->status, B_CANCELED);
        EXPECT_FALSE(picker.active());
        EXPECT_FALSE(port.alive(window)) << escape;
        EXPECT_FALSE(picker.draw_loupe()) << "no frame after the end";
        // Sent without the helper, which expects events to be taken. After the end handle_event
        // must return false, or the program's own windows would lose their events.
        xcb_motion_notify_event_t after{};
        after.response_type = XCB_MOTION_NOTIFY;
        std::optional<ScreenPickResult> ignored;
        EXPECT_FALSE(
            picker.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&after), &ignored))
            << "events are the windows' again";
    }
    EXPECT_EQ(port.calls(Call::ungrab).size(), 2U);
    EXPECT_EQ(frames(), 2U);
}

// The picker hands the placement the loupe's size and gap at the screen's
// scale: 128 by 152 units 16 units clear of the pixels read.
class LoupeOnEveryScreen : public LoupePickTest,
                           public testing::WithParamInterface<ScaleAndScreen> {
protected:
    // GetParam and in_pixels are both static, so they can be called here, before either base class
    // has been built.
    LoupeOnEveryScreen() : LoupePickTest(in_pixels(GetParam())) {}
    static LoupeScreen in_pixels(const ScaleAndScreen& chosen) {
        const auto& [scale, screen] = chosen;
        // Sizes come in units and the picker works in pixels: 1280 by 800 at scale 2 becomes 2560
        // by 1600.
        return {scale, screen.width * scale, screen.height * scale};
    }
    const int s = std::get<0>(GetParam());
};

TEST_P(LoupeOnEveryScreen, BelowRightOfThePointerElseAboveLeftAtTheScreensScale) {
    const int right = std::get<1>(GetParam()).width * s;
    const int bottom = std::get<1>(GetParam()).height * s;
    const int reach = loupe_geometry(loupe_default_zoom, s).reach;
    port.pointer = XcbPort::PointerPosition{10, 10};
    ASSERT_EQ(picker.start().status, B_OK);
    picker.draw_loupe();
    struct Case {
        const char* what;
        int x, y;
        int loupe_x, loupe_y;
    };
    // In the middle there is room below right. In the corner the window goes to the other side:
    // from the first column read, take off the gap and then the loupe's own width. At scale 1 on
    // 1280 by 800 that is 1279 - reach - 16 - 128 = 1135 - reach across, and 799 - reach - 16 -
    // 152 = 631 - reach down.
    const Case cases[] = {
        {"middle", right / 2, bottom / 2, right / 2 + reach + 1 + 16 * s,
         bottom / 2 + reach + 1 + 16 * s},
        {"bottom right corner", right - 1, bottom - 1, right - 1 - reach - 16 * s - 128 * s,
         bottom - 1 - reach - 16 * s - 152 * s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Event coordinates are 16 bits wide, so a screen's scaled size has to stay within 32,767
        // pixels for this cast to keep its value.
        motion(static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y));
        const std::size_t before = port.requests.size();
        EXPECT_TRUE(picker.draw_loupe());
        const auto moved = port.calls(Call::move_window);
        ASSERT_FALSE(moved.empty());
        EXPECT_EQ(moved.back().x, c.loupe_x);
        EXPECT_EQ(moved.back().y, c.loupe_y);
        unsigned rows = 0;
        for (std::size_t i = before; i < port.requests.size(); ++i)
            if (port.requests[i].call == Call::put_image)
                rows += port.requests[i].type;
        EXPECT_EQ(rows, static_cast<unsigned>(152 * s));
    }
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, LoupeOnEveryScreen, every_scale_and_screen(),
                         scale_and_screen_name);

TEST_F(LoupePickTest, TheThemesCrosshairWhenThereIsOneElseTheCursorFonts) {
    port.theme_crosshair = 0x4242;
    ASSERT_EQ(picker.start().status, B_OK);
    EXPECT_EQ(port.calls(Call::grab_pointer).back().atom, 0x4242u);
    // Ends the pick from the program's side, with no event and no result. The loupe window must be
    // closed this way too.
    picker.abandon();
    EXPECT_TRUE(port.calls(Call::create_window).size() == 1 && !port.alive(loupe()));

    // A second fake, with no theme crosshair set, keeps its own log, so the checks below see
    // nothing of the first picker's requests.
    FakeXcbPort bare;
    X11Keyboard bare_keyboard{bare};
    ScreenPicker fallback{bare, root, &bare_keyboard};
    ASSERT_EQ(fallback.start().status, B_OK);
    const xcb_cursor_t font_cursor = bare.calls(Call::grab_pointer).back().atom;
    EXPECT_NE(font_cursor, static_cast<xcb_cursor_t>(XCB_NONE));
    EXPECT_TRUE(bare.calls(Call::create_window).empty()) << "no screen given: no loupe";
    EXPECT_FALSE(fallback.draw_loupe());
}

} // namespace
