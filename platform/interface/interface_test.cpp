// SPDX-License-Identifier: MIT
#include "platform/interface/look_colours.h"
#include "platform/interface/pop_up_menu.h"
#include "platform/screen/palette.h"
#include "platform/storage/entry.h"
#include "tests/support/scoped_screen.h"
#include "tests/support/test_window.h"

#include <cairo.h>
#include <cmath>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace {

// Drives a window through the headless display as a user would, then checks the messages it
// received, the state of its controls and the pixels shown. Input goes in through display(),
// settle() waits for the window to catch up, and the window's views are then read under its lock
// through with_lock. The fixture shows a fresh window before a test and quits it afterwards. Menus
// come and go as separate surfaces, so the submenu tests poll with soon() instead of settling
// once. The last test compares the whole window with a stored picture.
std::string build_path(const std::string& leaf) {
    return std::string(SWATCHWELL_BUILD_DIR "/") + leaf;
}

// A menu opening or closing changes which surface a settle waits on: wait
// briefly, then look, until the condition holds; then settle on what is
// newest now.
template <typename Condition> bool soon(Condition condition) {
    // At most 500 rounds of up to 20 ms, about ten seconds. The result of the short settle is
    // ignored, since the surface it waits on may be the one going away.
    for (int i = 0; i < 500; ++i) {
        (void)headless_display().settle(std::chrono::milliseconds(20));
        // Settles once more because the condition can hold before the newest surface has caught
        // up; a failure of that settle counts as a failure here.
        if (condition())
            return headless_display().settle();
    }
    return false;
}

// The window is made with new and not deleted here: once shown it runs on its own thread and
// deletes itself when it quits.
class InterfaceTest : public ::testing::Test {
protected:
    void SetUp() override {
        window = new TestWindow();
        window->Show();
        // Without a first settled frame there is nothing to click on; a fatal failure here makes
        // gtest skip the test body.
        ASSERT_TRUE(display().settle());
    }

    void TearDown() override {
        // Quit from this thread waits until the window has gone.
        if (window != nullptr && window->Lock())
            window->Quit();
        // Comes after Quit, so that no window thread of this test is still running when the next
        // one starts.
        join_ended_looper_threads();
    }

    static HeadlessDisplay& display() { return headless_display(); }

    // Finds the point under the lock, since the window's own thread works on the same views, and
    // returns it by value for use after the lock is released.
    BPoint centre(const BView* view) {
        return with_lock(window, [&] { return centre_of(view); });
    }

    // The lock is released before settle() waits. A failed assertion here leaves only this helper:
    // the test that called it records the failure but goes on.
    void click(const BView* view) {
        display().click(centre(view));
        ASSERT_TRUE(display().settle());
    }

    // Returns a copy, so callers can compare it without the lock. The list adds up over a test: a
    // second call also returns the codes seen by the first.
    std::vector<uint32> codes() {
        return with_lock(window, [&] { return window->codes(); });
    }

    // Set to nullptr by a test that has closed the window itself, which makes TearDown leave it
    // alone.
    TestWindow* window = nullptr;
};

TEST_F(InterfaceTest, ClicksOnControlsSendTheirMessagesToTheWindow) {
    click(window->check);
    click(window->button);
    click(window->disabled); // inert: no toggle, no message
    EXPECT_EQ(codes(), (std::vector<uint32>{MSG_CHECK, MSG_PRESS}));
    with_lock(window, [&] {
        EXPECT_EQ(window->check->Value(), B_CONTROL_ON) << "toggled before sending";
        EXPECT_EQ(window->disabled->Value(), B_CONTROL_OFF);
        void* source = nullptr;
        // The message names the control that sent it, here the check box clicked first.
        EXPECT_EQ(window->received[0].FindPointer("source", &source), B_OK);
        EXPECT_EQ(source, window->check);
        return 0;
    });
}

TEST_F(InterfaceTest, ButtonFiresOnlyOnReleaseInsideAndShowsItsPressedState) {
    const BPoint inside = centre(window->button);
    display().mouse_down(inside);
    ASSERT_TRUE(display().settle());
    EXPECT_TRUE(with_lock(window, [&] { return window->button->IsPressed(); }));
    // Taken while the button is held down; the same spot is read again after the release, when it
    // must look different.
    const rgb_color pressed_face = display().pixel(int(inside.x) - 30, int(inside.y));
    // The pointer leaves the button before the release, which must cancel the press: no message,
    // and the face drawn unpressed again.
    display().mouse_move(BPoint(10, 10));
    display().mouse_up(BPoint(10, 10));
    ASSERT_TRUE(display().settle());
    EXPECT_TRUE(codes().empty());
    EXPECT_NE(display().pixel(int(inside.x) - 30, int(inside.y)), pressed_face);
}

TEST_F(InterfaceTest, ColourCellsPickOnClickAndFollowADrag) {
    // Cell (column 3, row 2) and then a drag to (column 20, row 5).
    const BPoint origin =
        with_lock(window, [&] { return window->colours->ConvertToWindow(BPoint(0, 0)); });
    // Cells are 6 pixels square, and adding 3 aims at the middle: column 3, row 2 lies 21 right of
    // and 15 below the control's corner.
    const auto cell = [&](int column, int row) {
        return BPoint(origin.x + float(column * 6 + 3), origin.y + float(row * 6 + 3));
    };
    display().click(cell(3, 2));
    ASSERT_TRUE(display().settle());
    // The palette runs row by row with 32 colours in a row, so column 3 of row 2 is entry 67. Its
    // alpha is set to 255 because the control reports opaque colours.
    rgb_color expected = screen_palette()[2 * 32 + 3];
    expected.alpha = 255;
    EXPECT_EQ(with_lock(window, [&] { return window->colours->ValueAsColor(); }), expected);
    EXPECT_EQ(display().pixel(int(cell(3, 2).x), int(cell(3, 2).y) - 1),
              (rgb_color{expected.red, expected.green, expected.blue, 255}));

    display().mouse_down(cell(0, 0));
    // The drag passes over a cell on the way; the value must end at the last one, entry 5 * 32 +
    // 20 = 180.
    display().mouse_move(cell(10, 3));
    display().mouse_move(cell(20, 5));
    display().mouse_up(cell(20, 5));
    ASSERT_TRUE(display().settle());
    expected = screen_palette()[5 * 32 + 20];
    expected.alpha = 255;
    with_lock(window, [&] {
        EXPECT_EQ(window->colours->ValueAsColor(), expected);
        // The control's plain value packs red into the top byte, then green, then blue, and leaves
        // the low byte 0: red 255, green 128, blue 0 would be 0xff800000.
        EXPECT_EQ(static_cast<uint32>(window->colours->Value()),
                  (uint32{expected.red} << 24) | (uint32{expected.green} << 16) |
                      (uint32{expected.blue} << 8));
        return 0;
    });
    const std::vector<uint32> sent = codes();
    // The releases add nothing: one message for the click, one for the press of the drag and one
    // for each of its two moves.
    EXPECT_EQ(sent, std::vector<uint32>(4, MSG_COLOUR)) << "click, press, two moves";
}

TEST_F(InterfaceTest, TypedFieldValuesAreClampedAndCommitted) {
    BView* red = window->colours->ChildAt(0);
    BView* green = window->colours->ChildAt(1);
    struct Case {
        BView* field;
        std::string typed;
        HeadlessKey commit;
        rgb_color expected;
    };
    // The order matters, as each expected colour builds on the one before. The 7 must replace the
    // 255 in the red field: were it appended, 2557 would be clamped to 255 again.
    const Case cases[] = {
        {green, "128", HeadlessKey::enter, {255, 128, 0, 255}},
        {red, "300", HeadlessKey::tab, {255, 128, 0, 255}}, // clamped: unchanged, no message
        {red, "7", HeadlessKey::tab, {7, 128, 0, 255}},
    };
    size_t messages = 0;
    for (const Case& c : cases) {
        click(c.field);
        display().type_text(c.typed);
        display().key(c.commit);
        ASSERT_TRUE(display().settle());
        EXPECT_EQ(with_lock(window, [&] { return window->colours->ValueAsColor(); }), c.expected)
            << c.typed;
        // Overwritten in each round, so after the loop it holds the total for the three cases.
        messages = codes().size();
    }
    // Only 128 and 7 changed the colour; 300 was clamped to the 255 already there.
    EXPECT_EQ(messages, 2u);

    // Backspace edits; focus loss by Tab commits what is left.
    click(green);
    // Backspace turns 25 into 2, which Tab then commits as the green value while moving on to the
    // next field.
    display().type_text("25");
    display().key(HeadlessKey::backspace);
    display().key(HeadlessKey::tab);
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(with_lock(window, [&] { return window->colours->ValueAsColor().green; }), 2);
    EXPECT_EQ(with_lock(window, [&] { return window->CurrentFocus(); }),
              window->colours->ChildAt(2));
}

TEST_F(InterfaceTest, TabMovesFocusThroughEnabledControlsAndSpaceActs) {
    // The colour control is a stop of its own ahead of its three number fields. The disabled check
    // box is left out because Tab must pass over it.
    const std::vector<BView*> order = {window->colours,
                                       window->colours->ChildAt(0),
                                       window->colours->ChildAt(1),
                                       window->colours->ChildAt(2),
                                       window->button,
                                       window->check,
                                       window->other};
    for (BView* expected : order) {
        display().key(HeadlessKey::tab);
        ASSERT_TRUE(display().settle());
        EXPECT_EQ(with_lock(window, [&] { return window->CurrentFocus(); }), expected)
            << expected->Name();
    }
    display().key(HeadlessKey::tab); // wraps, skipping the disabled box
    // The wrap has put the focus on the colour control, so the first step back returns to "other"
    // and the second reaches "check".
    display().key(HeadlessKey::shift_tab);
    display().key(HeadlessKey::shift_tab);
    display().key(HeadlessKey::space); // on "check"
    ASSERT_TRUE(display().settle());
    with_lock(window, [&] {
        EXPECT_EQ(window->CurrentFocus(), window->check);
        EXPECT_EQ(window->check->Value(), B_CONTROL_ON);
        return 0;
    });
    EXPECT_EQ(codes(), std::vector<uint32>{MSG_CHECK});
}

TEST_F(InterfaceTest, CtrlKeysRunTheirShortcutsAndTypeNothing) {
    with_lock(window, [&] {
        // One shortcut is added with a capital and one with a small letter, and both are pressed
        // as 'x': the letter's case must not matter, only the Shift modifier tells them apart.
        window->AddShortcut('X', 0, new BMessage(MSG_OTHER));
        window->AddShortcut('x', B_SHIFT_KEY, new BMessage(MSG_CHECK));
        // With the red field focused, a character that slipped through would be typed into it.
        window->colours->ChildAt(0)->MakeFocus(true);
        return 0;
    });
    display().control_key('x');
    display().control_key('x', true);
    display().control_key('7'); // no shortcut: not a digit for the field either
    // Enter commits the field, so a stray 7 would show up as a changed red value in the last
    // check.
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(codes(), (std::vector<uint32>{MSG_OTHER, MSG_CHECK}));
    EXPECT_EQ(with_lock(window, [&] { return window->colours->ValueAsColor().red; }), 255);
}

TEST_F(InterfaceTest, APopUpMenuStaysOnScreenSkipsDisabledItemsAndSendsTheChosenOne) {
    auto* menu = new BPopUpMenu("menu");
    menu->AddItem(new BMenuItem("First", new BMessage(MSG_CHECK), 'f'));
    menu->AddItem(new BMenuItem("Off", new BMessage(MSG_OTHER)));
    menu->ItemAt(1)->SetEnabled(false);
    menu->AddItem(new BMenuItem("Last", new BMessage(MSG_PRESS), 'l', B_SHIFT_KEY));
    menu->SetTargetForItems(window);
    menu->Go(BPoint(1275, 795)); // the headless screen is 1280 by 800
    ASSERT_TRUE(display().settle());
    ASSERT_TRUE(display().popup());
    const DisplayFrame frame = display().frame();
    // Flipped above and left of the point, which stays just outside it.
    EXPECT_EQ(display().position().x + static_cast<float>(frame.width), 1275);
    EXPECT_EQ(display().position().y + static_cast<float>(frame.height), 795);

    display().key(HeadlessKey::down); // First
    display().key(HeadlessKey::down); // Last: Off is skipped
    display().key(HeadlessKey::down); // wraps to First
    display().key(HeadlessKey::up);   // Last
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(soon([] { return !headless_display().popup(); }));
    EXPECT_EQ(codes(), std::vector<uint32>{MSG_PRESS});

    EXPECT_EQ(shortcut_text('c', 0), "Ctrl+C");
    EXPECT_EQ(shortcut_text('c', B_SHIFT_KEY), "Ctrl+Shift+C");
    EXPECT_EQ(shortcut_text(0, B_SHIFT_KEY), "");
}

// A submenu opened from a copy of its items: the swatch, the separator and
// the note come with them; the keys pass over the separator.
TEST_F(InterfaceTest, MenuItemsMayShowASwatchAndANoteAndBeSeparated) {
    const auto make_inner = [] {
        auto* inner = new BPopUpMenu("Inner");
        auto* swatched = new BMenuItem("#3366CC", new BMessage(MSG_PRESS));
        swatched->SetSwatch({0x33, 0x66, 0xCC, 0});
        swatched->SetAccessibleName("Blueish");
        swatched->SetNote("mine");
        inner->AddItem(swatched);
        inner->AddItem(new BSeparatorItem);
        inner->AddItem(new BMenuItem("After", new BMessage(MSG_CHECK)));
        return inner;
    };
    const std::unique_ptr<BPopUpMenu> inner(make_inner());
    const AccessibleDescription described = inner->describe_accessible();
    ASSERT_EQ(described.parts.size(), 3u);
    EXPECT_EQ(described.parts[0].name, "Blueish");
    EXPECT_EQ(described.parts[1].role, AccessibleRole::separator);
    EXPECT_EQ(described.parts[1].states & accessible_state::focusable, 0u);

    // One pixel to the unit and more: the shapes scale with the menu.
    for (const int scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        const ScopedScreen screen(scale, {1280, 800});
        auto* menu = new BPopUpMenu("menu");
        menu->AddItem(new BMenuItem(make_inner()));
        menu->SetTargetForItems(window);
        menu->Go(BPoint(100, 100));
        ASSERT_TRUE(display().settle());
        const int item = display().frame().height / scale - 2; // inside a one-unit border
        display().key(HeadlessKey::down);
        display().key(HeadlessKey::right);
        for (int i = 0; i < 500 && display().position() == BPoint(100, 100); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_TRUE(display().settle());
        const DisplayFrame frame = display().frame();
        EXPECT_EQ(frame.height, scale * (2 + 2 * item + 9)) << "a separator is shorter";
        // The swatch, opaque, framed, left of the label.
        EXPECT_EQ(display().pixel(14 * scale, 8 * scale), (rgb_color{0x33, 0x66, 0xCC, 255}));
        EXPECT_EQ(display().pixel(11 * scale, 5 * scale), look::menu_border);
        // The note is drawn at the right.
        bool note = false;
        for (int x = frame.width - 40 * scale; x < frame.width - 2 * scale; ++x)
            for (int y = 2 * scale; y < item * scale; ++y)
                note = note || display().pixel(x, y) == look::menu_highlight_text;
        EXPECT_TRUE(note);

        display().key(HeadlessKey::down); // After: the separator is passed over
        display().key(HeadlessKey::enter);
        ASSERT_TRUE(soon([] { return !headless_display().popup(); }));
    }
    EXPECT_EQ(codes(), (std::vector<uint32>{MSG_CHECK, MSG_CHECK, MSG_CHECK}));
}

// "First", a submenu "More" of "Inner one" and "Inner two", and "Last".
BPopUpMenu* menu_with_submenu(BLooper* target) {
    auto* more = new BPopUpMenu("More");
    more->AddItem(new BMenuItem("Inner one", new BMessage(MSG_OTHER)));
    more->AddItem(new BMenuItem("Inner two", new BMessage(MSG_PRESS)));
    auto* menu = new BPopUpMenu("menu");
    menu->AddItem(new BMenuItem("First", new BMessage(MSG_CHECK)));
    // This item takes ownership of the submenu and its label from the submenu's name.
    menu->AddItem(new BMenuItem(more));
    // First and Last send the same code, which no item of the submenu uses, so a test can tell
    // from the code alone that the submenu was used.
    menu->AddItem(new BMenuItem("Last", new BMessage(MSG_CHECK)));
    // Set on the outer menu only; the submenu's items send to the same target through it.
    menu->SetTargetForItems(target);
    return menu;
}

TEST_F(InterfaceTest, ASubmenuOpensBesideItsItemTakesTheKeysUntilLeftOrEscape) {
    menu_with_submenu(window)->Go(BPoint(100, 100));
    ASSERT_TRUE(display().settle());
    const DisplayFrame menu = display().frame();
    // For example, a menu 62 pixels high leaves 60 inside its border, 20 for each of the three
    // items.
    const float item = static_cast<float>(menu.height - 2) / 3; // a one-pixel border round them
    // The submenu touches the menu's right edge. With items of 20 its top is at 120 and its own
    // border takes one pixel, so its first item starts at 121, exactly level with More.
    const BPoint beside(100 + static_cast<float>(menu.width), 100 + item);
    const auto submenu_open = [&] { return display().position() == beside; };
    // Both halves are needed: the position alone doesn't show that a menu is still open.
    const auto only_menu_open = [&] {
        return display().popup() && display().position() == BPoint(100, 100);
    };

    display().key(HeadlessKey::down);
    display().key(HeadlessKey::down); // More
    display().key(HeadlessKey::right);
    ASSERT_TRUE(soon(submenu_open)) << "level with its item, right of the menu";
    // Its first item lit, the item that opened it too.
    EXPECT_EQ(display().pixel(4, static_cast<int>(item / 2)), (rgb_color{53, 132, 228, 255}));
    display().key(HeadlessKey::left);
    ASSERT_TRUE(soon(only_menu_open));

    // The highlight stayed on More while its submenu was open, so no arrow key is needed first.
    display().key(HeadlessKey::enter); // More again: Enter opens it as Right does
    ASSERT_TRUE(soon(submenu_open));
    display().key(HeadlessKey::escape); // the submenu only
    ASSERT_TRUE(soon(only_menu_open));
    // Opening and leaving a submenu sends nothing.
    EXPECT_TRUE(codes().empty());

    display().key(HeadlessKey::right);
    ASSERT_TRUE(soon(submenu_open));
    // Right opened the submenu with its first item lit, so one Down reaches the second.
    display().key(HeadlessKey::down); // Inner two
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(soon([] { return !headless_display().popup(); })) << "every menu closes";
    EXPECT_EQ(codes(), std::vector<uint32>{MSG_PRESS});
}

TEST_F(InterfaceTest, TheSubmenuFollowsThePointerStaysOnScreenAndAPressOutsideClosesBoth) {
    // At the right edge: the menu flips left of the point, the submenu left
    // of the menu.
    menu_with_submenu(window)->Go(BPoint(1279, 100));
    ASSERT_TRUE(display().settle());
    const BPoint menu_at = display().position();
    const DisplayFrame menu = display().frame();
    const float item = static_cast<float>(menu.height - 2) / 3;
    // The middle of the second item, in the menu's own coordinates: with items of 20 that is 1 +
    // 30 = 31 down.
    const BPoint on_more(10, 1 + item * 1.5f);

    // The first round leaves the submenu by moving to another item, the second by clicking
    // outside; the submenu must open again after the first.
    for (int round = 0; round < 2; ++round) {
        display().mouse_move(on_more);
        ASSERT_TRUE(soon([&] { return display().position() != menu_at; })) << round;
        const BPoint sub_at = display().position();
        const DisplayFrame sub = display().frame();
        EXPECT_EQ(sub_at.x + static_cast<float>(sub.width), menu_at.x) << "left of the menu";
        EXPECT_EQ(sub_at.y, menu_at.y + item);
        // In the submenu's own coordinates from here: it holds the pointer.
        const auto in_sub = [&](BPoint menu_point) {
            // Through screen coordinates: with the menu at x 1179 and the submenu at 1079, a point
            // 10 into the menu is 110 in the submenu's terms.
            return BPoint(menu_at.x + menu_point.x - sub_at.x, menu_at.y + menu_point.y - sub_at.y);
        };
        if (round == 0) {
            // Back onto "First": the submenu goes, the menu stays.
            display().mouse_move(in_sub(BPoint(10, 1 + item / 2)));
            ASSERT_TRUE(soon([&] { return display().position() == menu_at; }));
            EXPECT_TRUE(display().popup());
        } else {
            // Lies 400 left of and 50 above the menu's corner, before conversion.
            display().click(in_sub(BPoint(-400, -50))); // outside both
            ASSERT_TRUE(soon([] { return !headless_display().popup(); }));
        }
    }
    EXPECT_TRUE(codes().empty());

    // A click on an item of the submenu sends its message.
    menu_with_submenu(window)->Go(BPoint(100, 100));
    ASSERT_TRUE(display().settle());
    // The same menu has the same item height, so the point worked out earlier still hits More,
    // although the menu now stands elsewhere.
    display().click(on_more);
    ASSERT_TRUE(soon([] { return headless_display().position() != BPoint(100, 100); }));
    // From here the coordinates are the submenu's own, so this is its first item and not the
    // menu's.
    display().mouse_move(BPoint(10, item / 2));
    display().click(BPoint(10, item / 2)); // Inner one
    ASSERT_TRUE(soon([] { return !headless_display().popup(); }));
    EXPECT_EQ(codes(), std::vector<uint32>{MSG_OTHER});
}

// The menus at every scale on screens of two sizes: the window and its
// menus take the screen's scale, and the menus keep to its edges, scale
// times the layout they have at one pixel to the unit.
class MenuGeometry : public InterfaceTest, public testing::WithParamInterface<ScaleAndScreen> {
protected:
    const ScopedScreen screen{GetParam()};
    const int32 s = std::get<0>(GetParam());
    // The screen's right and bottom edges, in pixels.
    const float right = static_cast<float>(std::get<1>(GetParam()).width * s);
    const float bottom = static_cast<float>(std::get<1>(GetParam()).height * s);

    static float item_units(const DisplayFrame& menu, int32 scale, int items) {
        return static_cast<float>(menu.height / scale - 2) / static_cast<float>(items);
    }
};

TEST_P(MenuGeometry, AMenuFlipsAtTheRightAndBottomEdgesByItsOwnSize) {
    // Where the menu opened and its size, both in pixels.
    const auto open_at = [&](BPoint where) {
        auto* menu = new BPopUpMenu("menu");
        menu->AddItem(new BMenuItem("A wide enough item", new BMessage(MSG_CHECK)));
        menu->AddItem(new BMenuItem("Another", new BMessage(MSG_PRESS)));
        menu->SetTargetForItems(window);
        menu->Go(where);
        EXPECT_TRUE(display().settle());
        EXPECT_TRUE(display().popup());
        const BPoint at = display().position();
        const DisplayFrame frame = display().frame();
        display().key(HeadlessKey::escape);
        EXPECT_TRUE(soon([] { return !headless_display().popup(); }));
        return std::pair{at,
                         BPoint(static_cast<float>(frame.width), static_cast<float>(frame.height))};
    };
    display().set_scale(1);
    const BPoint unit_size = open_at(BPoint(10, 10)).second;
    display().set_scale(s);
    const float w = unit_size.x * static_cast<float>(s);
    const float h = unit_size.y * static_cast<float>(s);
    struct Case {
        const char* what;
        BPoint at;
        BPoint expected;
    };
    const Case cases[] = {
        {"away from the edges", {10, 10}, {10, 10}},
        {"just fitting at the right and bottom", {right - w, bottom - h}, {right - w, bottom - h}},
        {"a pixel over at the right: left of the point",
         {right - w + 1, 10},
         {right - 2 * w + 1, 10}},
        {"a pixel over at the bottom: above the point",
         {10, bottom - h + 1},
         {10, bottom - 2 * h + 1}},
        {"half its width from the edge", {right - w / 2, 10}, {right - w / 2 - w, 10}},
        {"in the corner: above and left", {right - 5, bottom - 5}, {right - 5 - w, bottom - 5 - h}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto [at, size] = open_at(c.at);
        EXPECT_EQ(at, c.expected);
        EXPECT_EQ(size, BPoint(w, h));
    }
    EXPECT_TRUE(codes().empty()) << "closed without a choice";
}

TEST_P(MenuGeometry, ASubmenuGoesLeftOfItsMenuAtTheRightEdgeAndRisesAtTheBottom) {
    // At the right edge: the menu flips left of the point, the submenu left
    // of the menu, level with its item.
    menu_with_submenu(window)->Go(BPoint(right - 1, 100 * static_cast<float>(s)));
    ASSERT_TRUE(display().settle());
    const BPoint menu_at = display().position();
    const DisplayFrame menu = display().frame();
    EXPECT_EQ(menu_at.x + static_cast<float>(menu.width), right - 1);
    const float item = item_units(menu, s, 3);
    display().mouse_move(BPoint(10, 1 + item * 1.5f)); // on "More"
    ASSERT_TRUE(soon([&] { return display().position() != menu_at; }));
    EXPECT_EQ(display().position().x + static_cast<float>(display().frame().width), menu_at.x);
    EXPECT_EQ(display().position().y, menu_at.y + item * static_cast<float>(s));
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(soon([&] { return display().position() == menu_at; }));
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(soon([] { return !headless_display().popup(); }));

    // A menu just fitting at the bottom, its submenu its last item: the
    // submenu goes right of it and up as far as it must.
    auto* more = new BPopUpMenu("More");
    more->AddItem(new BMenuItem("Inner one", new BMessage(MSG_OTHER)));
    more->AddItem(new BMenuItem("Inner two", new BMessage(MSG_PRESS)));
    auto* low = new BPopUpMenu("low");
    low->AddItem(new BMenuItem("First", new BMessage(MSG_CHECK)));
    low->AddItem(new BMenuItem(more));
    low->SetTargetForItems(window);
    const BPoint low_at(100, bottom - (2 + 2 * item) * static_cast<float>(s));
    low->Go(low_at);
    ASSERT_TRUE(display().settle());
    ASSERT_EQ(display().position(), low_at);
    const auto low_width = static_cast<float>(display().frame().width);
    display().key(HeadlessKey::down);
    display().key(HeadlessKey::down); // More
    display().key(HeadlessKey::right);
    ASSERT_TRUE(soon([&] { return display().position() != low_at; }));
    EXPECT_EQ(display().position().x, 100 + low_width);
    EXPECT_EQ(display().position().y + static_cast<float>(display().frame().height), bottom);
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(soon([&] { return display().position() == low_at; }));
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(soon([] { return !headless_display().popup(); }));
    EXPECT_TRUE(codes().empty());
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, MenuGeometry, every_scale_and_screen(),
                         scale_and_screen_name);

TEST_F(InterfaceTest, ColoursAreDrawnOpaqueWhereTheViewsAre) {
    // Alpha 0 must not make the panel vanish or blend.
    with_lock(window, [&] {
        window->panel->SetViewColor({10, 200, 30, 0});
        window->band->SetViewColor({0, 0, 255, 0});
        window->caption->SetViewColor({0, 0, 255, 0});
        window->caption->SetLowColor({0, 0, 255, 0});
        window->caption->SetHighColor({250, 250, 250, 0});
        window->caption->SetText("WWWWWWWW");
        // Has the new colours on screen before the pixels are read below; no settle() follows.
        window->Sync();
        EXPECT_EQ(window->panel->ViewColor(), (rgb_color{10, 200, 30, 0})) << "kept as set";
        return 0;
    });
    const rgb_color panel{10, 200, 30, 255};
    EXPECT_EQ(display().pixel(270, 80), panel);
    EXPECT_EQ(display().pixel(2, 137), panel);
    // The band's box at window (5, 4) to (273, 22): etched border, blue inside.
    EXPECT_EQ(display().pixel(5, 12), (rgb_color{0, 0, 153, 255})) << "dark line";
    EXPECT_EQ(display().pixel(6, 12), (rgb_color{153, 153, 255, 255})) << "light line";
    EXPECT_EQ(display().pixel(7, 12), (rgb_color{0, 0, 255, 255}));
    // Text: light pixels in the caption's middle, none outside it.
    int text_pixels = 0;
    for (int y = 6; y <= 20; ++y)
        for (int x = 7; x <= 271; ++x)
            if (display().pixel(x, y).red > 200)
                ++text_pixels;
    EXPECT_GT(text_pixels, 60);
    EXPECT_EQ(display().pixel(20, 13), (rgb_color{0, 0, 255, 255})) << "centred, not at the left";
}

TEST_F(InterfaceTest, DropsMovesAndCloseReachTheWindow) {
    with_lock(window, [&] { window->allow_quit = false; });
    // The length of 9 is given because the text holds a zero byte: seven characters, the zero and
    // the x. Without it the string would end at the zero.
    display().drop_text(std::string("#FFAA33\0x", 9));
    display().drop_files({"/tmp/a.rgb", "/tmp/b.rgb"});
    display().move_window(BPoint(300, 40));
    display().close_window(); // refused: the window stays
    ASSERT_TRUE(display().settle());
    with_lock(window, [&] {
        // ASSERT macros return without a value, so this lambda returns nothing. On failure they
        // leave just the lambda, before the received messages are indexed.
        ASSERT_EQ(window->codes(), (std::vector<uint32>{B_SIMPLE_DATA, B_SIMPLE_DATA}));
        const void* data = nullptr;
        ssize_t size = 0;
        ASSERT_EQ(window->received[0].FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
        EXPECT_EQ(std::string(static_cast<const char*>(data), size), std::string("#FFAA33\0x", 9));
        entry_ref ref;
        EXPECT_EQ(window->received[1].FindRef("refs", 1, &ref), B_OK);
        EXPECT_EQ(ref.path, "/tmp/b.rgb");
        EXPECT_EQ(window->moves, std::vector<BPoint>{BPoint(300, 40)});
        // Moved but not resized: 300 + 280 = 580 and 40 + 138 = 178.
        EXPECT_EQ(window->Frame(), BRect(300, 40, 580, 178));
        EXPECT_EQ(window->quit_requests, 1);
    });

    with_lock(window, [&] { window->allow_quit = true; });
    display().close_window();
    // The window deletes itself on its own thread; Lock() then fails.
    for (int i = 0; i < 1000 && display().has_surface(); ++i)
        display().settle(std::chrono::milliseconds(5));
    EXPECT_FALSE(lock_looper(window));
    // The window is gone, so TearDown must not touch the pointer.
    window = nullptr;
}

TEST_F(InterfaceTest, SyncFromAnotherThreadHoldingTheLockDoesNotDeadlock) {
    // As the application thread does when it hands an opened file to the
    // window: lock, recolour, Sync, while the window thread has input queued.
    for (int i = 0; i < 20; ++i) {
        // Gives the window thread input to handle while this thread takes the lock.
        display().mouse_move(BPoint(float(i), 50));
        with_lock(window, [&] {
            window->caption->SetLowColor({uint8(i * 10), 0, 0, 255});
            window->Sync();
            return 0;
        });
        // Read with no settle() between, so Sync() must have put the new colour on screen before
        // it returned. The largest value is 19 * 10 = 190, which fits a byte.
        EXPECT_EQ(display().pixel(8, 13).red, uint8(i * 10));
    }
}

// Each message it is sent redraws the caption.
class RecolouringWindow : public TestWindow {
public:
    static constexpr uint32 recolour = four_cc("RCLR");

    // Every message of this code asks for a redraw, so a burst would cost one frame per message if
    // the window did not gather them.
    void MessageReceived(BMessage* message) override {
        if (message->what == recolour)
            caption->Invalidate();
        else
            TestWindow::MessageReceived(message);
    }
};

// Needs its own kind of window, so it does without the fixture and repeats its set-up and
// clean-up.
TEST(WindowFrames, ABurstOfQueuedMessagesIsPresentedAsOneFrame) {
    auto* window = new RecolouringWindow();
    window->Show();
    ASSERT_TRUE(headless_display().settle());
    // Counted after the first settle, so that the frames of opening the window are left out.
    const int64 before = headless_display().presented_count();
    // Queued while the window is locked, the messages arrive as one burst.
    with_lock(window, [&] {
        for (int i = 0; i < 5; ++i)
            window->PostMessage(RecolouringWindow::recolour);
        return 0;
    });
    ASSERT_TRUE(headless_display().settle());
    // The burst's frame, and the one settle() asks for unless it came in the
    // same burst.
    const int64 frames = headless_display().presented_count() - before;
    EXPECT_GE(frames, 1);
    EXPECT_LE(frames, 2);
    if (window->Lock())
        window->Quit();
    join_ended_looper_threads();
}

// Compares two frames: at most 0.5 % of the pixels may differ by more than
// 40 in any channel (font rendering may shift slightly).
bool close_enough(const DisplayFrame& actual, cairo_surface_t* expected) {
    // A missing or unreadable picture gives a cairo surface with an error status, not a null
    // pointer, and counts as different, as does another size.
    if (cairo_surface_status(expected) != CAIRO_STATUS_SUCCESS ||
        cairo_image_surface_get_width(expected) != actual.width ||
        cairo_image_surface_get_height(expected) != actual.height)
        return false;
    const unsigned char* data = cairo_image_surface_get_data(expected);
    // The stride is in bytes and may be more than four per pixel of width, so rows are found
    // through it; the frame's own pixels are packed without gaps.
    const int stride = cairo_image_surface_get_stride(expected);
    int differing = 0;
    for (int y = 0; y < actual.height; ++y) {
        for (int x = 0; x < actual.width; ++x) {
            const uint32 a = actual.pixels[size_t(y) * actual.width + x];
            const uint32 e = reinterpret_cast<const uint32*>(data + y * stride)[x];
            // Shifts 0, 8 and 16 pick blue, green and red; the top byte is not compared.
            for (int shift = 0; shift <= 16; shift += 8)
                if (std::abs(int((a >> shift) & 0xff) - int((e >> shift) & 0xff)) > 40) {
                    ++differing;
                    // A pixel counts once, however many of its channels differ.
                    break;
                }
        }
    }
    // Stays in integers: 0.5 % is one in 200. A frame of 281 by 139 has 39059 pixels, so 195 may
    // differ and 196 may not.
    return differing * 200 <= actual.width * actual.height;
}

TEST_F(InterfaceTest, GalleryMatchesItsGoldenImage) {
    // Every control, one of them focused, written for people to look at.
    display().key(HeadlessKey::tab);
    display().key(HeadlessKey::shift_tab);
    display().key(HeadlessKey::shift_tab); // the first check box
    ASSERT_TRUE(display().settle());
    // Written on every run, whether or not the comparison passes.
    ASSERT_TRUE(display().write_png(build_path("gallery.png")));

    const std::string golden = SWATCHWELL_SOURCE_DIR "/platform/interface/testdata/gallery.png";
    // With this variable set the stored picture is replaced first, so the comparison below is made
    // against the frame just written.
    if (std::getenv("SWATCHWELL_UPDATE_GOLDEN") != nullptr) {
        ASSERT_TRUE(display().write_png(golden));
    }
    cairo_surface_t* expected = cairo_image_surface_create_from_png(golden.c_str());
    const bool same = close_enough(display().frame(), expected);
    // Only a picture that could be read is copied next to the actual one for comparing by eye;
    // this must come before the surface is destroyed.
    if (!same && cairo_surface_status(expected) == CAIRO_STATUS_SUCCESS)
        cairo_surface_write_to_png(expected, build_path("gallery.expected.png").c_str());
    cairo_surface_destroy(expected);
    if (!same)
        display().write_png(build_path("gallery.actual.png"));
    EXPECT_TRUE(same) << "see gallery.actual.png and gallery.expected.png in " SWATCHWELL_BUILD_DIR;
}

} // namespace
