// SPDX-License-Identifier: MIT
// The recent colours, the contrast lines and the user's copy formats in the
// context menu, on the headless display.

#include "app/app_path.h"
#include "app/contrast_menu.h"
#include "app/copy_as_menu.h"
#include "app/huemar_window.h"
#include "app/recent_menu.h"
#include "app/save_notice.h"
#include "colour/notation.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/pop_up_menu.h"
#include "platform/interface/string_view.h"
#include "store/colour_file.h"
#include "store/recent_colours.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Drives the running application on the headless display by clicks, keys, drops and the clipboard,
// and checks what comes out in files, pixels, console text and menu labels. Input is followed by
// settle() or by polling with eventually(), since a result read too early would still be the old
// one. Window state is read inside with_window. Some tests also build the menus directly, to check
// labels and counts that keys alone can't show.
constexpr BPoint panel{184, 110};
constexpr BPoint first_cell{8, 31};
constexpr BPoint red_field{240, 35};
// Numbers handed to run.view(). The result is cast to a fixed control type without a check, so
// these must follow the window's own numbering.
enum { ask_col = 1, bcc_box_index = 2, name_index = 4 };
// Down from nothing lit: the items of the context menu, counted from one.
enum { copy_as_item = 3, recent_item = 6, contrast_item = 7 };

HeadlessDisplay& display() {
    return headless_display();
}

// Returns void because a failing ASSERT leaves the function with a bare return. The settle comes
// last so that the first key pressed meets a finished menu.
void open_menu_at(BPoint where) {
    display().right_click(where);
    ASSERT_TRUE(eventually([] { return display().popup(); })) << "no menu";
    ASSERT_TRUE(display().settle());
}

// One surface is the window alone; the window with its context menu makes two. Both conditions are
// polled together, so a menu half gone does not count as closed.
bool menu_closed() {
    return eventually([] { return !display().popup() && display().surface_count() == 1; });
}

// Opens the context menu's submenu at `item` and chooses by keys what
// `downs` presses of Down reach from its first entry (separators are
// passed over).
void choose_in_submenu(int item, int downs) {
    open_menu_at(panel);
    // Taken before the submenu opens. A popup is already there with the context menu alone, so
    // only a position further right shows that the submenu has come up.
    const float menu_x = display().position().x;
    // Nothing is lit at first, so the first Down lights item 1 and six of them reach recent_item.
    for (int i = 0; i < item; ++i)
        display().key(HeadlessKey::down);
    display().key(HeadlessKey::right);
    ASSERT_TRUE(eventually([&] { return display().position().x > menu_x; })) << "no submenu";
    ASSERT_TRUE(display().settle());
    // The submenu opens with its first entry lit, so 0 presses choose that entry and 2 choose the
    // third.
    for (int i = 0; i < downs; ++i)
        display().key(HeadlessKey::down);
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(menu_closed());
}

// The lambda writes through a reference to c, so with_window must have run it before returning.
rgb_color current(const AppRunner& run) {
    rgb_color c{};
    run.with_window([&](HuemarWindow& w) { c = w.CurrentColor(); });
    return c;
}

// Builds the text expected in the recent file, with a newline after the last colour too: {16, 32,
// 48} gives "#102030\n".
std::string hex_lines(std::initializer_list<rgb_color> colours) {
    std::string text;
    for (const rgb_color c : colours)
        text += hash_hex(c) + "\n";
    return text;
}

// Brings colours in by each route in turn and compares the whole file once at the end, so both
// membership and order are checked. The inner scope ends the first run before a second one starts
// on the same scratch home.
TEST(RecentColoursInTheWindow, WhatIsTakenOutOrBroughtInEntersTheListAndARestartKeepsIt) {
    ScratchHome home;
    const fs::path recent = home.recent_file();
    {
        AppRunner run;
        // SaveColor derives its folder from path2app, so this keeps the saved file inside the
        // scratch home.
        run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
        EXPECT_FALSE(fs::exists(recent.parent_path())) << "the start touches nothing";

        // A pick in the cells and a typed value stay out.
        display().click(first_cell);
        ASSERT_TRUE(display().settle());
        // Kept now because the red field changes the current colour next, and this one is expected
        // in the list after the save.
        const rgb_color cell = current(run);
        display().click(red_field);
        display().type_text("12");
        display().key(HeadlessKey::enter);
        ASSERT_TRUE(display().settle());
        EXPECT_FALSE(fs::exists(recent));

        display().control_key('c'); // copied: the typed colour
        ASSERT_TRUE(display().settle());
        const rgb_color typed = current(run);
        EXPECT_EQ(read_file(recent), hex_lines({typed}));

        display().drop_text("#102030");
        display().control_key('p');
        // The pick is answered only once the display is in picking mode.
        ASSERT_TRUE(eventually([] { return display().picking(); }));
        display().pick_at({1, 2, 3, 255});
        ASSERT_TRUE(display().settle());
        display().set_clipboard(ClipboardName::clipboard, {"rgb(4, 5, 6)", std::nullopt});
        display().control_key('v');
        // Polls for the colour itself, which shows that the paste has arrived before the next
        // drop.
        ASSERT_TRUE(eventually([&] { return current(run) == rgb_color{4, 5, 6, 0}; }));
        display().drop_colour({7, 8, 9, 255});
        ASSERT_TRUE(display().settle());
        const std::string file = home.app_dir() / "colour.rgb";
        write_file(file, "#0A0B0C");
        display().drop_files({file});
        ASSERT_TRUE(display().settle());
        display().click(first_cell);
        display().control_key('s'); // saved
        ASSERT_TRUE(display().settle());
        display().drop_text("#102030"); // already there: moves up
        ASSERT_TRUE(display().settle());
        // Newest first. #102030 went in before the five colours below it, yet stands only at the
        // top: the second drop moved its line and added none.
        EXPECT_EQ(
            read_file(recent),
            hex_lines({{16, 32, 48}, cell, {10, 11, 12}, {7, 8, 9}, {4, 5, 6}, {1, 2, 3}, typed}));
        run.close();
    }
    // Nothing of it reaches the settings.
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {10, 11, 12, 0}));

    // The next run offers them, newest first: the second is the cell's.
    const std::string before = read_file(recent);
    AppRunner run;
    // Takes away what the start printed, so that the later check sees only what the choice prints.
    run.take_console();
    choose_in_submenu(recent_item, 1);
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(run.take_console(), "") << "a colour taken as a pick in the cells is";
    run.close();
    // A line is 8 characters, "#RRGGBB" and a newline. The second line of the old file, at offset
    // 8, must now be the first.
    EXPECT_EQ(read_file(recent).substr(0, 8), before.substr(8, 8));
}

TEST(RecentColoursInTheWindow, AChosenColourArrivesAsAPickInTheCellsDoes) {
    ScratchHome home;
    fs::create_directories(home.recent_file().parent_path());
    write_file(home.recent_file(), "#FF0000\n#3366CC\n");
    AppRunner run;
    run.take_console();
    // The same point as the panel constant, read before the choice to show later that the tint did
    // not follow the colour.
    const rgb_color panel_before = display().pixel(184, 110);
    choose_in_submenu(recent_item, 1);
    ASSERT_TRUE(display().settle());
    run.with_window([&](HuemarWindow& w) {
        EXPECT_EQ(w.CurrentColor(), (rgb_color{0x33, 0x66, 0xCC, 255}));
        auto* cells = static_cast<BColorControl*>(run.view(bcc_box_index));
        EXPECT_EQ(cells->ValueAsColor(), (rgb_color{0x33, 0x66, 0xCC, 255}));
        EXPECT_STREQ(static_cast<BStringView*>(run.view(ask_col))->Text(),
                     "RGB  [dez:'51,102,204']  [hex:'3366CC']");
        EXPECT_STREQ(static_cast<BCheckBox*>(run.view(name_index))->Label(), "has no name");
    });
    EXPECT_EQ(display().pixel(10, 13), (rgb_color{0x33, 0x66, 0xCC, 255}));
    EXPECT_EQ(display().pixel(184, 110), panel_before) << "the panel keeps its tint";
    // Choosing the second entry moved it to the front, and the list still has two lines.
    EXPECT_EQ(read_file(home.recent_file()), "#3366CC\n#FF0000\n");

    // The same pixels as the same colour picked from the screen.
    const DisplayFrame chosen = display().frame();
    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    display().pick_at({0x33, 0x66, 0xCC, 255});
    ASSERT_TRUE(display().settle());
    // Compares the whole frame, so a control that a choice updates differently from a screen pick
    // shows up here.
    EXPECT_EQ(display().frame().pixels, chosen.pixels);
    EXPECT_EQ(run.take_console(), "");
    run.close();
    // 216, 216, 216 and not the chosen 51, 102, 204: a choice leaves the stored colour alone.
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

TEST(RecentColoursInTheWindow, ClearEmptiesTheListAndAnEmptyListOffersNothing) {
    ScratchHome home;
    fs::create_directories(home.recent_file().parent_path());
    write_file(home.recent_file(), "#FF0000\n");
    AppRunner run;
    const rgb_color before = current(run);
    // With one colour lit first, the presses pass the GIMP, CSS and file items and end on Clear;
    // the separators take no press.
    choose_in_submenu(recent_item, 4); // past the palette items: Clear
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(read_file(home.recent_file()), "");
    EXPECT_EQ(current(run), before);

    // Empty: Enter on the submenu chooses nothing, every entry is disabled.
    open_menu_at(panel);
    // Done by hand, because choose_in_submenu ends by requiring the menu closed, and here Enter
    // must leave it open.
    for (int i = 0; i < recent_item; ++i)
        display().key(HeadlessKey::down);
    display().key(HeadlessKey::right);
    ASSERT_TRUE(display().settle());
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(display().settle());
    EXPECT_TRUE(display().popup()) << "nothing to choose";
    display().key(HeadlessKey::escape);
    // The first Escape closes only the submenu, leaving the window and the context menu. The
    // second is sent once that is done.
    ASSERT_TRUE(eventually([] { return display().surface_count() == 2; }));
    ASSERT_TRUE(display().settle());
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(menu_closed());
    EXPECT_EQ(current(run), before);
    run.close();
}

TEST(RecentColoursInTheWindow, TheSubmenusNameEachItemForAScreenReader) {
    // The builder returns a menu made with new, so the caller has to own it.
    std::unique_ptr<BPopUpMenu> recent(
        make_recent_menu({{255, 0, 0, 255}, {0x33, 0x66, 0xCC, 255}}));
    const AccessibleDescription shown = recent->describe_accessible();
    // Two colours, a separator, three palette items, a separator and Clear make eight.
    ASSERT_EQ(shown.parts.size(), 8u);
    EXPECT_EQ(recent->ItemAt(0)->Label(), std::string("#FF0000  Red1"));
    EXPECT_EQ(shown.parts[0].name, "Red1");
    EXPECT_EQ(recent->ItemAt(1)->Label(), std::string("#3366CC"));
    EXPECT_EQ(shown.parts[1].name, "#3366CC");
    EXPECT_EQ(shown.parts[2].role, AccessibleRole::separator);
    EXPECT_EQ(shown.parts[3].name, "Copy as GIMP Palette");
    EXPECT_EQ(shown.parts[4].name, "Copy as CSS Custom Properties");
    EXPECT_EQ(shown.parts[5].name, "Save as Palette File");
    EXPECT_EQ(shown.parts[6].role, AccessibleRole::separator);
    EXPECT_EQ(shown.parts[7].name, "Clear Recent Colors");
    EXPECT_NE(shown.parts[3].states & accessible_state::enabled, 0u);

    std::unique_ptr<BPopUpMenu> none(make_recent_menu({}));
    ASSERT_EQ(none->CountItems(), 7);
    EXPECT_STREQ(none->ItemAt(0)->Label(), "No Recent Colors");
    // Items 1 and 5 are the separators and are left out; the placeholder and the four commands
    // must be disabled.
    for (const int32 item : {0, 2, 3, 4, 6})
        EXPECT_FALSE(none->ItemAt(item)->IsEnabled()) << item;
}

// The recent colours out as a palette: copied as a GIMP palette or CSS
// custom properties, or saved as "Recent Colors.gpl" beside the colour
// files, with the notice a save shows.
TEST(RecentColoursInTheWindow, ThePaletteItemsCopyAndSaveTheColours) {
    ScratchHome home;
    fs::create_directories(home.recent_file().parent_path());
    write_file(home.recent_file(), "#FF0000\n#3366CC\n");
    AppRunner run;
    run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    // Reads the clipboard afresh at each call, so it can be polled.
    const auto copied = [] { return display().clipboard(ClipboardName::clipboard).text; };
    choose_in_submenu(recent_item, 2); // past the two colours: Copy as GIMP Palette
    EXPECT_TRUE(eventually([&] {
        return copied() == "GIMP Palette\nName: Swatchwell recent colours\n#\n"
                           "255   0   0\tRed1\n 51 102 204\t#3366CC\n";
    })) << copied();
    choose_in_submenu(recent_item, 3);
    EXPECT_TRUE(eventually([&] {
        return copied() == "--swatchwell-1: #FF0000;\n--swatchwell-2: #3366CC;\n";
    })) << copied();
    run.take_console();
    // Four presses reach the file item here but Clear in the test with one colour: each colour in
    // the list shifts the items below it by one.
    choose_in_submenu(recent_item, 4);
    const fs::path palette = home.app_dir() / "Recent Colors.gpl";
    ASSERT_TRUE(eventually([&] { return fs::exists(palette); }));
    EXPECT_EQ(read_file(palette), "GIMP Palette\nName: Swatchwell recent colours\n#\n"
                                  "255   0   0\tRed1\n 51 102 204\t#3366CC\n");
    // Polled because the notice is shown after the file is written. It must be caught before
    // notice_time, two seconds, clears it.
    EXPECT_TRUE(eventually([&] {
        std::string notice;
        run.with_window([&](HuemarWindow& w) { notice = w.Notice()->Text(); });
        return notice == "Saved Recent Colors.gpl";
    }));
    // save_palette prints this line before it shows the notice awaited above.
    EXPECT_NE(run.take_console().find("swatchwell: saved the recent colours in '" +
                                      palette.string() + "'\n"),
              std::string::npos);
    run.close();
}

// Against white, black and the newest recent colour that is not this one.
TEST(ContrastInTheWindow, EachLineIsCopiedAsText) {
    // The first recent colour is the current one but for its alpha, 255 against 0, and must still
    // be skipped. The third line is therefore for #0000FF, and #010101 is not reached.
    std::unique_ptr<BPopUpMenu> lines(make_contrast_menu(
        {0x77, 0x77, 0x77, 0}, {{0x77, 0x77, 0x77, 255}, {0, 0, 0xFF, 255}, {1, 1, 1, 255}}));
    ASSERT_EQ(lines->CountItems(), 3);
    // The ratio is cut, not rounded: 4.478 shows as 4.47. It misses the 4.5 that AA asks of normal
    // text but passes the 3 for large text and non-text.
    EXPECT_STREQ(lines->ItemAt(0)->Label(), "on #FFFFFF  4.47:1  AA large  non-text");
    EXPECT_STREQ(lines->ItemAt(1)->Label(), "on #000000  4.68:1  AA  AAA large  non-text");
    EXPECT_STREQ(lines->ItemAt(2)->Label(), "on #0000FF  1.91:1");
    EXPECT_EQ(lines->ItemAt(2)->Swatch(), (rgb_color{0, 0, 0xFF, 255}));
    std::unique_ptr<BPopUpMenu> alone(make_contrast_menu({1, 2, 3, 0}, {{1, 2, 3, 255}}));
    EXPECT_EQ(alone->CountItems(), 2) << "no previous colour";

    ScratchHome home;
    AppRunner run;
    display().drop_text("777777");
    ASSERT_TRUE(display().settle());
    // Read after the drop, which itself enters the list, so that any later change could come only
    // from the menu choice.
    const std::string recent_before = read_file(home.recent_file());
    choose_in_submenu(contrast_item, 0);
    ASSERT_TRUE(eventually([] {
        // The empty second member means that text alone is copied, with no colour beside it.
        return display().clipboard(ClipboardName::clipboard) ==
               ClipboardContent{"on #FFFFFF  4.47:1  AA large  non-text", std::nullopt};
    })) << display().clipboard(ClipboardName::clipboard).text;
    EXPECT_EQ(read_file(home.recent_file()), recent_before) << "a line is no colour";
    run.close();
}

TEST(CopyFormatsInTheWindow, TheUsersFormatsFollowTheBuiltInOnesAndAreReadWhenTheMenuOpens) {
    ScratchHome home;
    AppRunner run;
    display().drop_text("AA5500");
    ASSERT_TRUE(display().settle());
    run.take_console();
    // Written after the start: no restart needed.
    fs::create_directories(home.copy_formats_file().parent_path());
    // The middle line has no '=' and must be reported without losing the format after it.
    write_file(home.copy_formats_file(), "Hex0x = 0x{HEX}\nbad line\nQt = QColor({r}, {g}, {b})\n");
    choose_in_submenu(copy_as_item, 7); // past the seven built-in forms and the separator
    ASSERT_TRUE(eventually([] {
        return display().clipboard(ClipboardName::clipboard) ==
               ClipboardContent{"0xAA5500", rgb_color{170, 85, 0, 255}};
    })) << display().clipboard(ClipboardName::clipboard).text;
    choose_in_submenu(copy_as_item, 8);
    ASSERT_TRUE(eventually([] {
        return display().clipboard(ClipboardName::clipboard).text == "QColor(170, 85, 0)";
    })) << display().clipboard(ClipboardName::clipboard).text;
    // Compared whole: the menu was opened twice since the console was last taken, yet the bad line
    // is reported once.
    EXPECT_EQ(run.take_console(), "swatchwell: " + home.copy_formats_file().string() +
                                      ":2: no '=' between a label and a template\n");
    run.close();

    std::unique_ptr<BPopUpMenu> forms(make_copy_as_menu(
        {170, 85, 0, 0}, {{"Hex0x", "0x{HEX}"}, {"Long", std::string(100, 'x') + "{r}"}}));
    // Seven built-in forms, the separator and two formats. ItemAt counts the separator, so the
    // first format is at 8, though seven presses of Down reach it.
    ASSERT_EQ(forms->CountItems(), 10);
    EXPECT_TRUE(forms->ItemAt(7)->IsSeparator());
    EXPECT_STREQ(forms->ItemAt(8)->Label(), "0xAA5500");
    EXPECT_EQ(forms->ItemAt(8)->Note(), "Hex0x");
    // The label is cut to 60 characters and an ellipsis, while the message keeps all 103.
    EXPECT_EQ(std::string(forms->ItemAt(9)->Label()), std::string(60, 'x') + "\u2026");
    std::string copied;
    forms->ItemAt(9)->Message()->FindString("text", &copied);
    EXPECT_EQ(copied, std::string(100, 'x') + "170") << "copied whole";
}

} // namespace
