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
    // The cases share one window and run in order; the last leaves {1, 2, 3, 0}, which the
    // empty-clipboard check below relies on. "1A and more" is cut to its first six characters and
    // read in pairs: "1A" gives 0x1A, " a" gives 0x0A, and "nd" gives 0x0D.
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
        // Taking the console also empties it, so the later check that "dragged" is absent sees
        // only the output of the empty paste.
        const std::string console = run.take_console();
        EXPECT_NE(console.find(c.console), std::string::npos) << console;
    }

    // Nothing there: nothing changes, and the console says why.
    display().set_clipboard(ClipboardName::clipboard, {});
    display().control_key('v');
    settle_paste();
    EXPECT_EQ(current_colour(run), (rgb_color{1, 2, 3, 0}));
    const std::string console = run.take_console();
    EXPECT_NE(console.find("nothing to paste: the clipboard holds no text or colour\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(console.find("dragged"), std::string::npos) << console;

    // Neither a paste nor a colour drop is remembered.
    run.close();
    // The grey is still the stored colour although three pastes changed the current one.
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

// Pasted and dropped text both pass through one reading of notations: a
// notation arrives as its hash hex text, anything else as it came.
TEST(WindowClipboard, NotationsPastedOrDroppedComeInAsTheirHexText) {
    struct Case {
        const char* text;
        rgb_color current;
        const char* console;
    };
    // The console is compared whole here, so the trailing "#" matters: it is expected where the
    // text reaches the window with a leading hash, and not for "GG0000" or "12". "#a50" is not
    // widened to "#AA5500": it stays as it came, and its first pair, a5, gives red 165 with the
    // rest 0.
    const Case cases[] = {
        {"rgb(170, 85, 0)", {170, 85, 0, 0}, " *dragged text/plain* '#AA5500' '7' \n#"},
        {"orange", {255, 165, 0, 0}, " *dragged text/plain* '#FFA500' '7' \n#"},
        {" #aa5500 \n", {170, 85, 0, 0}, " *dragged text/plain* '#AA5500' '7' \n#"},
        {"Light Sky Blue", {135, 206, 250, 0}, " *dragged text/plain* '#87CEFA' '7' \n#"},
        {"hsl(30, 100%, 33.3%)", {170, 85, 0, 0}, " *dragged text/plain* '#AA5500' '7' \n#"},
        {"oklch(80% 0.15 160)", {82, 219, 156, 0}, " *dragged text/plain* '#52DB9C' '7' \n#"},
        {"GG0000", {0, 0, 0, 0}, " *dragged text/plain* 'GG0000' '6' \n"},
        {"#a50", {165, 0, 0, 0}, " *dragged text/plain* '#a50' '4' \n#"},
        {"12", {18, 0, 0, 0}, " *dragged text/plain* '12' '2' \n"},
    };
    ScratchHome home;
    AppRunner run;
    for (const bool pasted : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(pasted ? "pasted " : "dropped ") + c.text);
            // Start each case from white, which no case expects, so a text that was ignored cannot
            // pass on a colour left by the case before.
            display().drop_text("FFFFFF");
            ASSERT_TRUE(display().settle());
            // Discard what the white drop printed; the exact comparison below must see this case's
            // output alone.
            run.take_console();
            if (pasted) {
                display().set_clipboard(ClipboardName::clipboard, {c.text, std::nullopt});
                display().control_key('v');
                settle_paste();
            } else {
                display().drop_text(c.text);
                ASSERT_TRUE(display().settle());
            }
            EXPECT_EQ(current_colour(run), c.current);
            const rgb_color seen{c.current.red, c.current.green, c.current.blue, 255};
            EXPECT_EQ(pixel_at(panel), seen);
            EXPECT_EQ(pixel_at(caption_band), seen);
            EXPECT_EQ(run.take_console(), c.console);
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
    // Drags are counted from here, so any the display has already recorded do not matter.
    const std::size_t before = display().drags().size();

    // Within the threshold, or starting elsewhere: no drag.
    display().mouse_down(caption_band);
    // A move of (3, 2) gives 9 + 4 = 13, not above the squared threshold of 16, so the press is
    // not yet a drag.
    display().mouse_move(BPoint(caption_band.x + 3, caption_band.y + 2));
    ASSERT_TRUE(display().settle());
    display().mouse_up(BPoint(caption_band.x + 3, caption_band.y + 2));
    display().mouse_down(panel);
    display().mouse_move(BPoint(panel.x + 40, panel.y));
    ASSERT_TRUE(display().settle());
    display().mouse_up(BPoint(panel.x + 40, panel.y));
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(display().drags().size(), before);

    display().mouse_down(caption_band);
    // The first step, (3, 3), already gives 9 + 9 = 18, above 16, and starts the drag. Starting it
    // forgets the press, so the three further moves must not start another.
    for (float step : {3.0f, 6.0f, 10.0f, 40.0f})
        display().mouse_move(BPoint(caption_band.x + step, caption_band.y + step));
    ASSERT_TRUE(display().settle()); // the drag starts while the press is held
    display().mouse_up(BPoint(caption_band.x + 40, caption_band.y + 40));
    ASSERT_TRUE(display().settle());
    const std::vector<ClipboardContent> drags = display().drags();
    ASSERT_EQ(drags.size(), before + 1);
    EXPECT_EQ(drags.back(), (ClipboardContent{"#FF0000", rgb_color{255, 0, 0, 255}}));
    // The drag changed nothing in the window.
    EXPECT_EQ(current_colour(run), (rgb_color{255, 0, 0, 255}));
    // Picking a cell changes the current colour without retinting the panel, so the grey is
    // expected here even though the colour is red.
    EXPECT_EQ(pixel_at(panel), (rgb_color{216, 216, 216, 255}));
}

} // namespace
