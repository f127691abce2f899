// SPDX-License-Identifier: MIT
// The keyboard through the recording port: key presses as the server sends
// them, against keymaps compiled from the system's keyboard data by layout
// name. Evdev keycodes: 9 Escape, 11 the 2 key, 23 Tab, 29 the Y key, 36
// Return, 38 the A key, 50 Shift, 54 the C key, 65 Space, 79 keypad 7, 104
// keypad Enter.

#include "platform/app/app_defs.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/port/xcb_port_fake.h"
#include "platform/x11/port/xcb_xkb.h"

#include <gtest/gtest.h>

namespace {

using Call = FakeXcbPort::Call;

// The modifier and group bits of a core event's state.
constexpr std::uint16_t shift = XCB_MOD_MASK_SHIFT, control = XCB_MOD_MASK_CONTROL,
                        num_lock = XCB_MOD_MASK_2, second_group = 1 << 13;

xcb_key_press_event_t press_of(xcb_keycode_t code, std::uint16_t state) {
    xcb_key_press_event_t press{};
    press.response_type = XCB_KEY_PRESS;
    press.detail = code;
    press.state = state;
    return press;
}

// An XKB notice of that kind, as the server sends it after setup.
template <typename Notify> Notify xkb_notice(std::uint8_t xkb_type) {
    Notify notice{};
    notice.response_type = FakeXcbPort{}.xkb->first_event;
    notice.xkbType = xkb_type;
    return notice;
}

std::string bytes_of(const std::optional<BMessage>& key) {
    const char* bytes = nullptr;
    if (!key || key->FindString("bytes", &bytes) != B_OK)
        return "<none>";
    return bytes;
}

int32 modifiers_of(const std::optional<BMessage>& key) {
    int32 modifiers = 0;
    if (key)
        key->FindInt32("modifiers", &modifiers);
    return modifiers;
}

class KeyboardTest : public ::testing::Test {
protected:
    FakeXcbPort port;
    X11Keyboard keyboard{port};

    std::optional<BMessage> press(xcb_keycode_t code, std::uint16_t state = 0) {
        return keyboard.key_press(press_of(code, state));
    }
    template <typename Notify> bool notice(std::uint8_t xkb_type) {
        const Notify event = xkb_notice<Notify>(xkb_type);
        return keyboard.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&event));
    }
};

TEST(Keyboard, KeysMeanTheSameOnEveryLayoutAndShortcutsReadLatin) {
    const std::string tab(1, B_TAB), enter(1, B_ENTER), ef = "\xd1\x84";
    const struct {
        const char* layout;
        xcb_keycode_t code;
        std::uint16_t state;
        std::string bytes;
        int32 modifiers;
    } cases[] = {
        {"us", 11, 0, "2", 0},
        {"ru", 11, 0, "2", 0},
        {"fr", 11, shift, "2", B_SHIFT_KEY}, // the French digit row wants Shift
        {"us", 23, 0, tab, 0},
        {"ru", 23, shift, tab, B_SHIFT_KEY},
        {"us", 65, 0, " ", 0},
        {"us", 36, 0, enter, 0},
        {"us", 104, 0, enter, 0},
        {"us", 79, num_lock, "7", 0},
        {"ru", 79, 0, "7", 0}, // keypad Home with Num Lock off is still the 7
        {"us", 38, 0, "a", 0},
        {"us", 38, shift, "A", B_SHIFT_KEY},
        {"ru", 38, 0, ef, 0},
        {"us,ru", 38, 0, "a", 0},
        {"us,ru", 38, second_group, ef, 0}, // the press's group decides
        {"us", 54, control, "c", B_CONTROL_KEY},
        {"ru", 54, control, "c", B_CONTROL_KEY}, // no Latin group: the US keymap's letter
        {"ru", 54, control | shift, "c", B_CONTROL_KEY | B_SHIFT_KEY},
        {"us,ru", 54, control | second_group, "c", B_CONTROL_KEY}, // the other group's letter
        {"de", 29, control, "z", B_CONTROL_KEY},                   // a Latin layout keeps its own
        {"ru", 36, control, enter, B_CONTROL_KEY},
        {"us", 50, shift, "<none>", 0}, // Shift alone means nothing
        {"us", 9, 0, std::string(1, B_ESCAPE), 0},
    };
    for (const auto& c : cases) {
        FakeXcbPort port;
        port.keyboard_layout = c.layout;
        X11Keyboard keyboard(port);
        const std::optional<BMessage> key = keyboard.key_press(press_of(c.code, c.state));
        EXPECT_EQ(bytes_of(key), c.bytes) << c.layout << " key " << int{c.code};
        EXPECT_EQ(modifiers_of(key), c.modifiers) << c.layout << " key " << int{c.code};
    }
}

TEST_F(KeyboardTest, TheKeymapIsFetchedAtTheFirstKeyAndOnlyOnce) {
    EXPECT_TRUE(port.requests.empty()) << "nothing asked of the server before a key";
    const xcb_xkb_map_notify_event_t early =
        xkb_notice<xcb_xkb_map_notify_event_t>(XCB_XKB_MAP_NOTIFY);
    EXPECT_FALSE(keyboard.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&early)))
        << "no XKB event is ours before XKB is set up";
    EXPECT_TRUE(port.requests.empty());

    EXPECT_EQ(bytes_of(press(38)), "a");
    EXPECT_EQ(bytes_of(press(38)), "a");
    EXPECT_EQ(port.calls(Call::setup_xkb).size(), 1U);
    ASSERT_EQ(port.calls(Call::device_keymap).size(), 1U);
    EXPECT_EQ(port.calls(Call::device_keymap)[0].window, xcb_window_t(port.xkb->device))
        << "the core keyboard's";
}

TEST_F(KeyboardTest, ANewKeyboardOrANewMapIsFetchedAgain) {
    EXPECT_EQ(bytes_of(press(29)), "y");
    port.keyboard_layout = "de";
    EXPECT_TRUE(notice<xcb_xkb_map_notify_event_t>(XCB_XKB_MAP_NOTIFY));
    EXPECT_EQ(bytes_of(press(29)), "z");
    port.keyboard_layout = "us";
    EXPECT_TRUE(notice<xcb_xkb_new_keyboard_notify_event_t>(XCB_XKB_NEW_KEYBOARD_NOTIFY));
    EXPECT_EQ(bytes_of(press(29)), "y");
    EXPECT_EQ(port.calls(Call::device_keymap).size(), 3U);
    EXPECT_EQ(port.calls(Call::setup_xkb).size(), 1U);
}

// The group and modifiers come with each press, so a state notice (should
// the server send one) is swallowed without another round trip.
TEST_F(KeyboardTest, OtherXkbNoticesAreConsumedWithoutAFetchAndOtherEventsAreNot) {
    port.keyboard_layout = "us,ru";
    EXPECT_EQ(bytes_of(press(38)), "a");
    xcb_xkb_state_notify_event_t state =
        xkb_notice<xcb_xkb_state_notify_event_t>(XCB_XKB_STATE_NOTIFY);
    state.group = 1;
    state.lockedGroup = 1;
    state.response_type |= 0x80; // sent by another client: still the server's kind
    EXPECT_TRUE(keyboard.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&state)));
    EXPECT_EQ(port.calls(Call::device_keymap).size(), 1U);
    EXPECT_EQ(bytes_of(press(38)), "a") << "the press says group 1 is not on";
    EXPECT_EQ(bytes_of(press(38, second_group)), "\xd1\x84");

    const xcb_key_press_event_t key = press_of(38, 0);
    EXPECT_FALSE(keyboard.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&key)));
}

TEST_F(KeyboardTest, WithoutXkbKeysDoNothingAndItIsNotAskedAgain) {
    port.xkb.reset();
    EXPECT_FALSE(press(38));
    EXPECT_FALSE(press(38));
    EXPECT_EQ(port.calls(Call::setup_xkb).size(), 1U);
    EXPECT_TRUE(port.calls(Call::device_keymap).empty());
    EXPECT_FALSE(notice<xcb_xkb_map_notify_event_t>(XCB_XKB_MAP_NOTIFY));
    const xcb_generic_error_t error{}; // code 0, which no XKB event code is
    EXPECT_FALSE(keyboard.handle_event(reinterpret_cast<const xcb_generic_event_t*>(&error)))
        << "an error is left to whoever waits for it";
}

TEST_F(KeyboardTest, AKeymapThatCannotBeReadIsFetchedAgainAtTheNextChange) {
    port.keyboard_layout.reset();
    EXPECT_FALSE(press(38));
    port.keyboard_layout = "us";
    EXPECT_FALSE(press(38)) << "not fetched at every key";
    EXPECT_TRUE(notice<xcb_xkb_new_keyboard_notify_event_t>(XCB_XKB_NEW_KEYBOARD_NOTIFY));
    EXPECT_EQ(bytes_of(press(38)), "a");
}

} // namespace
