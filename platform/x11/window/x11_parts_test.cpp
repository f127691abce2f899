// SPDX-License-Identifier: MIT
// The parts of the X11 display that need no server: the HiDPI scale, what a
// key means, the icon and window-manager hints, which focus
// events count.

#include "platform/app/app_defs.h"
#include "platform/x11/keyboard/key_bytes.h"
#include "platform/x11/pick/loupe_rest.h"
#include "platform/x11/port/x_error_log.h"
#include "platform/x11/window/display_scale.h"
#include "platform/x11/window/focus_change.h"
#include "platform/x11/window/window_icon.h"
#include "platform/x11/window/window_placement.h"
#include "platform/x11/window/x11_window.h"

#include <gtest/gtest.h>

TEST(DisplayScale, XftDpiIsReadFromTheResourceText) {
    const struct {
        const char* resources;
        std::optional<double> dpi;
    } cases[] = {
        {"", std::nullopt},
        {"Xft.dpi:\t96\n", 96.0},
        {"Xft.antialias:\t1\nXft.dpi:\t192\nXft.hinting:\t1\n", 192.0},
        {"Xft.dpi: 144", 144.0},             // no line end, spaces
        {"Xft.dpi:\tlarge\n", std::nullopt}, // not a number
        {"Xft.dpi:\t-96\n", std::nullopt},
        {"Xft.dpi:\t120.5\n", 120.5},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"Xft.dpi:\t96x\n", std::nullopt},
        {"Xft.dpi:\t96\nXft.dpi:\t240\n", 240.0}, // the last one counts
        {"*Xft.dpi:\t192\n", std::nullopt},       // another resource
    };
    for (const auto& c : cases)
        EXPECT_EQ(xft_dpi(c.resources), c.dpi) << c.resources;
}

TEST(DisplayScale, StepsAt144And240AndGdkScaleWins) {
    const struct {
        std::optional<double> dpi;
        const char* gdk_scale;
        int scale;
    } cases[] = {
        {std::nullopt, nullptr, 1},
        {96.0, nullptr, 1},
        {143.9, nullptr, 1},
        {144.0, nullptr, 2},
        {239.0, nullptr, 2},
        {240.0, nullptr, 3},
        {480.0, nullptr, 3},
        {96.0, "2", 2},
        {240.0, "1", 1},
        {192.0, "0", 2},
        {192.0, "x", 2},
        {96.0, "2.5", 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(display_scale(c.dpi, c.gdk_scale), c.scale)
            << (c.dpi ? *c.dpi : 0) << " " << (c.gdk_scale ? c.gdk_scale : "-");
}

TEST(KeyBytes, WindowKeysDigitsAndTextOnAnyLayout) {
    const std::string tab(1, B_TAB), enter(1, B_ENTER);
    const struct {
        xkb_keysym_t keysym;
        const char* text;
        std::string bytes;
        bool shift;
        bool control = false;
    } cases[] = {
        {XKB_KEY_Tab, "\t", tab, false},
        {XKB_KEY_ISO_Left_Tab, "\t", tab, true},
        {XKB_KEY_Return, "\r", enter, false},
        {XKB_KEY_KP_Enter, "\r", enter, false},
        {XKB_KEY_space, " ", " ", false},
        {XKB_KEY_BackSpace, "\b", std::string(1, B_BACKSPACE), false},
        {XKB_KEY_Escape, "\x1b", std::string(1, B_ESCAPE), false},
        {XKB_KEY_KP_7, "7", "7", false},
        {XKB_KEY_KP_Home, "", "7", false}, // keypad digit with Num Lock off
        {XKB_KEY_KP_Insert, "", "0", false},
        {XKB_KEY_2, "2", "2", false},
        {XKB_KEY_eacute, "\xc3\xa9", "\xc3\xa9", false}, // the digit key of a French layout
        {XKB_KEY_a, "\x01", "", false},                  // Ctrl-A is no text
        {XKB_KEY_Delete, "\x7f", "", false},
        {XKB_KEY_Shift_L, "", "", false},
        {XKB_KEY_Left, "", std::string(1, B_LEFT_ARROW), false},
        {XKB_KEY_Down, "", std::string(1, B_DOWN_ARROW), false},
        {XKB_KEY_Home, "", std::string(1, B_HOME), false},
        {XKB_KEY_End, "", std::string(1, B_END), false},
        {XKB_KEY_Page_Up, "", std::string(1, B_PAGE_UP), false},
        {XKB_KEY_Page_Down, "", std::string(1, B_PAGE_DOWN), false},
        {XKB_KEY_KP_Prior, "", "9", false}, // the keypad's 9 with Num Lock off
        {XKB_KEY_Menu, "", std::string(1, B_MENU_KEY_BYTE), false},
        {XKB_KEY_F10, "", std::string(1, B_F10_KEY), false},
        {XKB_KEY_p, "\x10", "p", false, true}, // Ctrl-P: the letter, for shortcuts
        {XKB_KEY_C, "\x03", "c", false, true}, // Ctrl-Shift-C reads as c
        {XKB_KEY_Cyrillic_ze, "\x10", "", false, true},
    };
    for (const auto& c : cases) {
        const KeyBytes key = key_bytes(c.keysym, c.text, c.control);
        EXPECT_EQ(key.bytes, c.bytes) << std::hex << c.keysym;
        EXPECT_EQ(key.forces_shift, c.shift) << std::hex << c.keysym;
    }
}

// Only a key press whose bytes are Escape alone cancels.
TEST(KeyBytes, EscapeIsTheEscapeByteAlone) {
    const auto press = [](const char* bytes) {
        BMessage key(B_KEY_DOWN);
        if (bytes != nullptr)
            key.AddString("bytes", bytes);
        return key;
    };
    EXPECT_TRUE(is_escape(press("\x1b")));
    EXPECT_FALSE(is_escape(press(nullptr)));
    EXPECT_FALSE(is_escape(press("")));
    EXPECT_FALSE(is_escape(press("\x1b[")));
    EXPECT_FALSE(is_escape(press("x")));
}

// Keymaps compiled from the system's keyboard data, as the server would hold
// them; evdev keycodes (54 is the C key, 24 the Q key, 36 Return).
TEST(ShortcutKeysym, ALetterKeyReadsAsItsLatinLetterOnEveryLayout) {
    xkb_context* context = xkb_context_new(XKB_CONTEXT_NO_ENVIRONMENT_NAMES);
    ASSERT_NE(context, nullptr);
    const auto compile = [context](const char* layout) {
        xkb_rule_names names{};
        names.layout = layout;
        return xkb_keymap_new_from_names(context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS);
    };
    xkb_keymap* us_ru = compile("us,ru");
    xkb_keymap* ru = compile("ru");
    xkb_keymap* fr = compile("fr");
    xkb_keymap* us = compile("us");
    ASSERT_TRUE(us_ru && ru && fr && us) << "no keyboard data";
    const struct {
        xkb_keymap* keymap;
        xkb_keycode_t code;
        xkb_keysym_t pressed;
        xkb_keymap* latin;
        xkb_keysym_t reads;
    } cases[] = {
        {us_ru, 54, XKB_KEY_Cyrillic_es, nullptr, XKB_KEY_c}, // the us group's letter
        {us_ru, 54, XKB_KEY_Cyrillic_ES, us, XKB_KEY_c},      // with Shift too
        {ru, 54, XKB_KEY_Cyrillic_es, us, XKB_KEY_c},         // no Latin group: the US keymap's
        {ru, 54, XKB_KEY_Cyrillic_es, nullptr, XKB_KEY_Cyrillic_es},
        {fr, 24, XKB_KEY_a, us, XKB_KEY_a}, // a Latin layout's own letter, not the US Q
        {us, 54, XKB_KEY_c, us, XKB_KEY_c},
        {ru, 36, XKB_KEY_Return, us, XKB_KEY_Return},
    };
    for (const auto& c : cases)
        EXPECT_EQ(shortcut_keysym(c.keymap, c.code, c.pressed, c.latin), c.reads)
            << std::hex << c.pressed << " on " << c.code;
    for (xkb_keymap* keymap : {us_ru, ru, fr, us})
        xkb_keymap_unref(keymap);
    xkb_context_unref(context);
}

TEST(WindowPlacement, APlaceOutOfSightMovesToTheNearestMonitorAndAnyOtherIsKept) {
    const std::vector<ScreenArea> one = {{0, 0, 1280, 800}};
    // Side by side, the right one lower and smaller.
    const std::vector<ScreenArea> two = {{0, 0, 1280, 800}, {1280, 200, 1024, 600}};
    const struct {
        const char* what;
        ScreenArea wanted;
        std::vector<ScreenArea> monitors;
        int x, y;
    } cases[] = {
        {"on screen", {30, 50, 280, 138}, one, 30, 50},
        {"partly off the top left", {-50, -20, 280, 138}, one, -50, -20},
        {"48 by 24 showing", {1232, 776, 280, 138}, one, 1232, 776},
        {"47 wide showing", {1233, 776, 280, 138}, one, 1000, 662},
        {"23 high showing", {1232, 777, 280, 138}, one, 1000, 662},
        {"far below and right", {2400, 1500, 280, 138}, one, 1000, 662},
        {"far above: room for a caption", {300, -5000, 280, 138}, one, 300, 48},
        {"far off left", {-10000000, 400, 280, 138}, one, 0, 400},
        {"on the second monitor", {2000, 300, 280, 138}, two, 2000, 300},
        {"in the gap above the second", {2000, 0, 280, 138}, two, 2000, 248},
        {"right of the second", {4000, 1000, 280, 138}, two, 2024, 662},
        {"larger than the monitor", {5000, 5000, 2000, 1000}, one, 0, 0},
        {"little room above", {0, -900, 280, 780}, one, 0, 20},
        {"no monitors known", {2400, 1500, 280, 138}, {}, 2400, 1500},
    };
    for (const auto& c : cases) {
        const ScreenArea placed = place_window(c.wanted, c.monitors);
        EXPECT_EQ(placed.x, c.x) << c.what;
        EXPECT_EQ(placed.y, c.y) << c.what;
        EXPECT_EQ(placed.width, c.wanted.width) << c.what;
    }
}

TEST(WindowHints, AFixedSizeWindowOffersNeitherResizeNorMaximise) {
    constexpr uint32_t resize = 1u << 1, maximise = 1u << 4, close = 1u << 5;
    const std::vector<uint32_t> fixed = motif_hints(false);
    ASSERT_EQ(fixed.size(), 5u);
    EXPECT_EQ(fixed[1] & (resize | maximise), 0u);
    EXPECT_NE(fixed[1] & close, 0u);
    EXPECT_EQ(fixed[2] & ((1u << 2) | (1u << 6)), 0u); // no resize handles, no maximise button
    EXPECT_NE(motif_hints(true)[1] & maximise, 0u);
}

TEST(WindowIcon, EachPictureAsWidthHeightAndPixelsAndMalformedOnesLeftOut) {
    const std::vector<SurfaceIcon> icons = {
        {2, 1, {0xff000001u, 0u}},
        {2, 2, {1u, 2u, 3u}}, // three pixels for four
        {0, 0, {}},
        {1, 1, {0x80ffffffu}},
    };
    EXPECT_EQ(net_wm_icon(icons),
              (std::vector<uint32_t>{2, 1, 0xff000001u, 0u, 1, 1, 0x80ffffffu}));
    EXPECT_TRUE(net_wm_icon({}).empty());
}

// Each kind of error (code, request major and minor) is named once, with
// its request; a repeat on another resource is not.
TEST(XErrorLog, EachKindOnceWithItsRequest) {
    // In order: what each error prints, given those before it.
    const struct {
        std::uint8_t code, major;
        std::uint16_t minor;
        std::uint32_t resource;
        std::optional<std::string> line;
    } cases[] = {
        {3, 12, 0, 0x2a00005,
         "X error 3 (BadWindow) from request 12.0 (ConfigureWindow) on 0x2a00005"},
        {3, 12, 0, 0x2a00009, std::nullopt},
        {8, 12, 0, 0x2a00005,
         "X error 8 (BadMatch) from request 12.0 (ConfigureWindow) on 0x2a00005"},
        {3, 25, 0, 0x1, "X error 3 (BadWindow) from request 25.0 (SendEvent) on 0x1"},
        {17, 119, 0, 0,
         "X error 17 (BadImplementation) from request 119.0 (GetModifierMapping) on 0x0"},
        {1, 127, 0, 0, "X error 1 (BadRequest) from request 127.0 (NoOperation) on 0x0"},
        // An extension's request and error: the minor opcode tells its requests apart.
        {150, 130, 3, 0x400001, "X error 150 from request 130.3 (an extension's) on 0x400001"},
        {150, 130, 4, 0x400001, "X error 150 from request 130.4 (an extension's) on 0x400001"},
        {150, 130, 3, 0x400002, std::nullopt},
        {0, 120, 0, 0, "X error 0 from request 120.0 on 0x0"},
    };
    XErrorLog log;
    for (const auto& c : cases) {
        xcb_generic_error_t error{};
        error.error_code = c.code;
        error.major_code = c.major;
        error.minor_code = c.minor;
        error.resource_id = c.resource;
        EXPECT_EQ(log.note(error), c.line) << int(c.code) << " " << int(c.major) << "." << c.minor;
    }
}

TEST(FocusChange, EachChangeIsReportedOnceWhateverTheEventsAroundIt) {
    const auto event = [](bool in, std::uint8_t detail, std::uint8_t mode) {
        xcb_focus_in_event_t e{};
        e.response_type = in ? XCB_FOCUS_IN : XCB_FOCUS_OUT;
        e.detail = detail;
        e.mode = mode;
        return e;
    };
    // What a window manager's server sends as the window is focused, a menu
    // grabs and lets go of the keyboard, the focus moves inside the window
    // and then to another program.
    const xcb_focus_in_event_t events[] = {
        event(true, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_NORMAL),
        event(true, XCB_NOTIFY_DETAIL_ANCESTOR, XCB_NOTIFY_MODE_NORMAL),
        event(false, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_GRAB),
        event(true, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_UNGRAB),
        event(false, XCB_NOTIFY_DETAIL_POINTER, XCB_NOTIFY_MODE_NORMAL),
        event(true, XCB_NOTIFY_DETAIL_INFERIOR, XCB_NOTIFY_MODE_NORMAL),
        event(false, XCB_NOTIFY_DETAIL_NONLINEAR, XCB_NOTIFY_MODE_NORMAL),
        event(false, XCB_NOTIFY_DETAIL_NONLINEAR_VIRTUAL, XCB_NOTIFY_MODE_NORMAL),
    };
    bool focused = false;
    std::vector<bool> reported;
    for (const xcb_focus_in_event_t& e : events)
        if (const std::optional<bool> change = focus_change(e, focused)) {
            focused = *change;
            reported.push_back(*change);
        }
    EXPECT_EQ(reported, (std::vector<bool>{true, false}));
}

// The loupe's colour is told once it has rested, once a rest, never per motion.
TEST(LoupeRest, AColourIsToldOnceItHasRestedAndOnlyOnce) {
    std::vector<rgb_color> told;
    LoupeRest rest([&](rgb_color colour) { told.push_back(colour); });
    const auto t0 = DeadlineClock::now();
    const rgb_color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    EXPECT_FALSE(rest.next_deadline());
    rest.boxed(red, t0);
    EXPECT_EQ(rest.next_deadline(), t0 + LoupeRest::rest);
    rest.on_deadline(t0 + LoupeRest::rest / 2);
    EXPECT_TRUE(told.empty()) << "before it rested";
    rest.boxed(blue, t0 + LoupeRest::rest / 2); // moved on: the rest starts again
    rest.on_deadline(t0 + LoupeRest::rest);
    EXPECT_TRUE(told.empty());
    rest.on_deadline(t0 + LoupeRest::rest * 3 / 2);
    EXPECT_EQ(told, std::vector<rgb_color>{blue});
    EXPECT_FALSE(rest.next_deadline()) << "told once";
    rest.boxed(blue, t0 + LoupeRest::rest * 2); // the same colour again
    EXPECT_FALSE(rest.next_deadline());
    rest.boxed(std::nullopt, t0 + LoupeRest::rest * 2); // off the screen
    EXPECT_FALSE(rest.next_deadline());
    rest.reset();
    rest.boxed(blue, t0 + LoupeRest::rest * 3); // a new pick tells it again
    rest.on_deadline(t0 + LoupeRest::rest * 4);
    EXPECT_EQ(told, (std::vector<rgb_color>{blue, blue}));
}
