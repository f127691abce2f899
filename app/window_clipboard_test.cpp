// SPDX-License-Identifier: MIT
// The colour in and out of the window on the headless display: the clipboard
// keys, colours dropped from other programs and the caption band dragged out.

#include "platform/app/app_defs.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/check_box.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Drives a real HuemarWindow through the headless display and checks colours going in and out.
// Each test makes a ScratchHome, then an AppRunner, sends input through display(), settles, and
// only then reads the current colour, pixels, clipboard, drags or console. Checks on what was
// remembered close the window first and then read the settings file. The points below are fixed
// window positions, so they must follow any change of layout.
constexpr BPoint caption_band{10, 13};
constexpr BPoint panel{184, 110};
constexpr BPoint red_field{240, 35};
constexpr BPoint red_cell{5 + 3, 28 + 4 * 6 + 3};

HeadlessDisplay& display() {
    return headless_display();
}

// Pixels read back from the screen are opaque, so tests compare them with alpha 255 even where the
// window's own colour has alpha 0.
rgb_color pixel_at(BPoint p) {
    return display().pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

rgb_color current_colour(const AppRunner& run) {
    rgb_color c{};
    run.with_window([&](HuemarWindow& w) { c = w.CurrentColor(); });
    return c;
}

// A paste is answered after the key's own frame: the window asks the
// display, which then delivers the clipboard's content as a drop.
void settle_paste() {
    // ASSERT needs a function returning void, and a failure here leaves only this helper: the
    // calling test carries on.
    ASSERT_TRUE(display().settle());
    ASSERT_TRUE(display().settle());
}

TEST(WindowClipboard, CopyKeysPutTheColourOnTheClipboardOpaque) {
    ScratchHome home;
    AppRunner run;
    display().click(red_cell);
    display().control_key('c');
    ASSERT_TRUE(display().settle());
    // Text-parsed colours have alpha 0; other programs get the colour opaque.
    EXPECT_EQ(display().clipboard(ClipboardName::clipboard),
              (ClipboardContent{"#FF0000", rgb_color{255, 0, 0, 255}}));

    // The hex pairs 0A, 14 and 1E are 10, 20 and 30, the numbers expected in the rgb() text that
    // Ctrl+Shift+C copies.
    display().drop_text("0A141E");
    display().control_key('c', true);
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(display().clipboard(ClipboardName::clipboard),
              (ClipboardContent{"rgb(10, 20, 30)", rgb_color{10, 20, 30, 255}}));
    // Copying fills the clipboard alone; the primary selection must stay untouched.
    EXPECT_TRUE(display().clipboard(ClipboardName::primary).empty());
}

TEST(WindowClipboard, PasteIsTakenExactlyAsTheDropOfWhatTheClipboardHolds) {
    struct Case {
        ClipboardContent held;
        rgb_color current;
        const char* console;
    };
    const Case cases[] = {
        {{"#3366FF", std::nullopt},
         {0x33, 0x66, 0xFF, 0},
         " *dragged text/plain* '#3366FF' '7' \n#"},
        {{"1A and more", std::nullopt},
         {0x1A, 0x0A, 0x0D, 0},
         " *dragged text/plain* '1A and' '6' \n"},
        // The owner offers a colour: a colour drop, whatever its text.
        {{"#000000", rgb_color{1, 2, 3, 200}},
         {1, 2, 3, 0},
         " *dragged application/x-color* '#010203' \n"},
    };
    ScratchHome home;
    AppRunner run;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.console);
        display().set_clipboard(ClipboardName::clipboard, c.held);
        display().control_key('v');
        settle_paste();
        EXPECT_EQ(current_colour(run), c.current);
        const rgb_color seen{c.current.red, c.current.green, c.current.blue, 255};
        EXPECT_EQ(pixel_at(panel), seen);
        EXPECT_EQ(pixel_at(caption_band), seen);
        const std::string console = run.take_console();
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
    }

    // Nothing there: nothing changes, and the console says why.
    display().set_clipboard(ClipboardName::clipboard, {});
    display().control_key('v');
    settle_paste();
    EXPECT_EQ(current_colour(run), (rgb_color{1, 2, 3, 0}));
    const std::string console = run.take_console();
    EXPECT_NE(console.find("swatchwell: nothing to paste: the clipboard holds no text or colour\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("dragged"), std::string::npos) << console;

    // Neither a paste nor a colour drop is remembered.
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

// Dropped text is read as hex from its start, whatever it says; pasted text
// prints the same line, and a colour notation in it is then taken, with one
// more line naming what was read.
TEST(WindowClipboard, DropsReadHexPastesReadNotationsToo) {
    struct Case {
        const char* text;
        rgb_color dropped;
        const char* console;
        rgb_color pasted;
        const char* read_as; // the paste's extra line, or nullptr
    };
    const Case cases[] = {
        {"FFAA33",
         {255, 170, 51, 0},
         " *dragged text/plain* 'FFAA33' '6' \n",
         {255, 170, 51, 0},
         nullptr},
        {"#FFAA33",
         {255, 170, 51, 0},
         " *dragged text/plain* '#FFAA33' '7' \n#",
         {255, 170, 51, 0},
         nullptr},
        {" FFAA33",
         {15, 250, 163, 0},
         " *dragged text/plain* ' FFAA3' '6' \n",
         {255, 170, 51, 0},
         "  read as FFAA33: #FFAA33\n"},
        {"red",
         {14, 208, 0, 0},
         " *dragged text/plain* 'red' '3' \n",
         {255, 0, 0, 0},
         "  read as red: #FF0000\n"},
        {"rgb(170, 85, 0)",
         {0, 176, 23, 0},
         " *dragged text/plain* 'rgb(17' '6' \n",
         {170, 85, 0, 0},
         "  read as rgb(170, 85, 0): #AA5500\n"},
        {"GG0000", {0, 0, 0, 0}, " *dragged text/plain* 'GG0000' '6' \n", {0, 0, 0, 0}, nullptr},
        {"1A", {26, 0, 0, 0}, " *dragged text/plain* '1A' '2' \n", {26, 0, 0, 0}, nullptr},
        {" #aa5500 \n",
         {0, 170, 85, 0},
         " *dragged text/plain* ' #aa55' '6' \n",
         {170, 85, 0, 0},
         "  read as #aa5500: #AA5500\n"},
        {"Light Sky\tBlue",
         {0, 0, 0, 0},
         " *dragged text/plain* 'Light ' '6' \n",
         {135, 206, 250, 0},
         "  read as Light Sky Blue: #87CEFA\n"},
        {"gray",
         {0, 160, 0, 0},
         " *dragged text/plain* 'gray' '4' \n",
         {190, 190, 190, 0},
         "  read as gray: #BEBEBE\n"},
        {"#a50", {165, 0, 0, 0}, " *dragged text/plain* '#a50' '4' \n#", {165, 0, 0, 0}, nullptr},
    };
    ScratchHome home;
    AppRunner run;
    for (const bool pasted : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pasted ? "pasted " : "dropped ") + c.text);
            display().drop_text("FFFFFF");
            ASSERT_TRUE(display().settle());
            run.take_console();
            if (pasted) {
                display().set_clipboard(ClipboardName::clipboard, {c.text, std::nullopt});
                display().control_key('v');
                settle_paste();
            } else {
                display().drop_text(c.text);
                ASSERT_TRUE(display().settle());
            }
            const rgb_color want = pasted ? c.pasted : c.dropped;
            EXPECT_EQ(current_colour(run), want);
            const rgb_color seen{want.red, want.green, want.blue, 255};
            EXPECT_EQ(pixel_at(panel), seen);
            EXPECT_EQ(pixel_at(caption_band), seen);
            EXPECT_EQ(run.take_console(),
                      std::string(c.console) + (pasted && c.read_as ? c.read_as : ""));
        }
    }
    // Taken as a dropped hex text is: for this run only.
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

// Only the typed "1" may reach the red field. Had Ctrl+2 typed its digit, Enter would commit 12
// instead of 1; had Ctrl+Shift+V pasted, the console would report a drop.
TEST(WindowClipboard, KeysHeldWithCtrlNeverTypeAndOnlyTheirOwnShiftStateCounts) {
    ScratchHome home;
    AppRunner run;
    display().set_clipboard(ClipboardName::clipboard, {"#FFFFFF", std::nullopt});
    display().click(red_field);
    display().type_text("1");
    display().control_key('2');       // no shortcut: dropped, not typed
    display().control_key('v', true); // Ctrl+V is the paste, not Ctrl+Shift+V
    // No paste is expected, but wait as long as one would take, so that a wrong one has arrived
    // before the checks.
    settle_paste();
    display().key(HeadlessKey::enter);
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(current_colour(run).red, 1);
    EXPECT_EQ(run.take_console().find("dragged"), std::string::npos);
}

// The colour is dropped with alpha 0xFF and must be held with alpha 0, as parsed hex text is. Both
// the panel and the caption band are retinted, and the name button says that #3366FF has no name.
TEST(WindowClipboard, AColourDroppedFromAnotherProgramIsTakenAsItsHexText) {
    ScratchHome home;
    AppRunner run;
    display().drop_colour({0x33, 0x66, 0xFF, 0xFF}, BPoint(100, 60));
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(current_colour(run), (rgb_color{0x33, 0x66, 0xFF, 0}));
    EXPECT_EQ(pixel_at(panel), (rgb_color{0x33, 0x66, 0xFF, 255}));
    EXPECT_EQ(pixel_at(caption_band), (rgb_color{0x33, 0x66, 0xFF, 255}));
    run.with_window([&](HuemarWindow&) {
        auto* name = static_cast<BControl*>(run.view(4));
        EXPECT_STREQ(name->Label(), "has no name");
    });

    const std::string console = run.close();
    EXPECT_NE(console.find(" *dragged application/x-color* '#3366FF' \n"), std::string::npos)
        << console;
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

TEST(WindowClipboard, APressMovedOffTheCaptionBandDragsTheColourOutOnce) {
    ScratchHome home;
    AppRunner run;
    display().click(red_cell);
    const std::size_t before = display().drags().size();

    // Within the threshold, or starting elsewhere: no drag.
    display().mouse_down(caption_band);
    display().mouse_move(BPoint(caption_band.x + 3, caption_band.y + 2));
    ASSERT_TRUE(display().settle());
    display().mouse_up(BPoint(caption_band.x + 3, caption_band.y + 2));
    display().mouse_down(panel);
    display().mouse_move(BPoint(panel.x + 40, panel.y));
    ASSERT_TRUE(display().settle());
    display().mouse_up(BPoint(panel.x + 40, panel.y));
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(display().drags().size(), before);
    EXPECT_FALSE(std::filesystem::exists(home.recent_file()));

    display().mouse_down(caption_band);
    for (float step : {3.0f, 6.0f, 10.0f, 40.0f})
        display().mouse_move(BPoint(caption_band.x + step, caption_band.y + step));
    ASSERT_TRUE(display().settle()); // the drag starts while the press is held
    display().mouse_up(BPoint(caption_band.x + 40, caption_band.y + 40));
    ASSERT_TRUE(display().settle());
    const std::vector<ClipboardContent> drags = display().drags();
    ASSERT_EQ(drags.size(), before + 1);
    EXPECT_EQ(drags.back(), (ClipboardContent{"#FF0000", rgb_color{255, 0, 0, 255}}));
    // The drag changed nothing in the window; the colour taken out is a
    // recent one.
    EXPECT_EQ(current_colour(run), (rgb_color{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(panel), (rgb_color{216, 216, 216, 255}));
    EXPECT_EQ(read_file(home.recent_file()), "#FF0000\n");
}

} // namespace
