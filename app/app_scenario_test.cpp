// SPDX-License-Identifier: MIT
// The application as a user meets it, on the headless display.

#include "app/app_path.h"
#include "colour/notation.h"
#include "platform/app/message.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/check_box.h"
#include "platform/interface/string_view.h"
#include "platform/interface/view.h"
#include "platform/storage/entry.h"
#include "platform/storage/node.h"
#include "store/colour_file.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <chrono>
#include <cstring>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Window points of the views (the panel's children lie one pixel up-left).
constexpr BPoint caption_band{10, 13};
// Sampled for its pixel colour and never clicked, so a layout change has to keep this point on
// bare panel, clear of the controls.
constexpr BPoint panel{184, 110};
// The three points from here on are click targets. If a control moves away from its point, the
// click misses it, and the test fails later on a missing state change rather than here.
constexpr BPoint save_button{231, 118};
constexpr BPoint name_option{12, 93};
constexpr BPoint dez_option{12, 125};

// Cells sit 6 pixels apart starting at (5, 28), and the added 3 aims at the middle of a cell.
// Column 0, row 4 gives (8, 55); column 3, row 2 gives (26, 43).
BPoint colour_cell(int column, int row) {
    return BPoint(static_cast<float>(5 + column * 6 + 3), static_cast<float>(28 + row * 6 + 3));
}

// Presented pixels are expected with alpha 255 even where the colour held by the window has alpha
// 0, so comparisons need a colour made opaque first.
rgb_color pixel_at(BPoint p) {
    return headless_display().pixel(static_cast<int>(p.x), static_cast<int>(p.y));
}

// Positions of the children in the back view, counted from 0 and passed to run.view. The order
// must follow the order of those children, because state_of casts the result without a check.
enum { ask_view, ask_col, bcc_box_index, save_index, name_index, hex_index, dez_index };

rgb_color opaque(rgb_color c) {
    return rgb_color{c.red, c.green, c.blue, 255};
}

// Holds copies of the values, so a test can compare them after the window lock has been released.
struct WindowState {
    rgb_color current;
    std::string caption;
    std::string name_label;
    bool name_enabled;
    bool name_checked;
    bool hex_checked;
    bool dez_checked;
    // The colour the caption is drawn in, not its words, which are in caption.
    rgb_color caption_text;
};

WindowState state_of(const AppRunner& run) {
    WindowState s{};
    // One locked call reads all the fields, so they describe the same moment and no message can
    // change the window between two of them.
    run.with_window([&](HuemarWindow& w) {
        s.current = w.CurrentColor();
        // The cast is unchecked: ask_col has to name the string view, just as the three option
        // indices below have to name check boxes.
        auto* caption = static_cast<BStringView*>(run.view(ask_col));
        s.caption = caption->Text();
        s.caption_text = caption->HighColor();
        auto* name = static_cast<BCheckBox*>(run.view(name_index));
        s.name_label = name->Label();
        s.name_enabled = name->IsEnabled();
        s.name_checked = name->Value() == B_CONTROL_ON;
        s.hex_checked = static_cast<BCheckBox*>(run.view(hex_index))->Value() == B_CONTROL_ON;
        s.dez_checked = static_cast<BCheckBox*>(run.view(dez_index))->Value() == B_CONTROL_ON;
    });
    return s;
}

// Called after input and before reading state, since the window handles input on its own thread. A
// failing ASSERT returns from this helper only; the calling test carries on with the failure
// recorded.
void settle() {
    ASSERT_TRUE(headless_display().settle());
}

// Reads the four attribute bytes straight into the colour. If the attribute is missing or shorter,
// the failure names the file, and the bytes that were not read stay zero.
rgb_color rgbcolor_of(const std::filesystem::path& file) {
    rgb_color c{};
    BNode node(file.c_str());
    EXPECT_EQ(node.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &c, 4), 4) << file;
    return c;
}

TEST(AppScenario, FirstStartWritesTheDefaultsAndShowsBackgroundGrey) {
    ScratchHome home;
    AppRunner run;

    // The length of 12 is needed because the text begins with a zero byte; without it the string
    // would end there and be empty. Reading before close() shows that start-up itself writes the
    // file.
    EXPECT_EQ(read_file(home.settings_file()),
              std::string("\x00\x00\xF0\x41\x00\x00\x48\x42\xD8\xD8\xD8\x00", 12));
    const WindowState s = state_of(run);
    EXPECT_EQ(s.current, (rgb_color{216, 216, 216, 0}));
    EXPECT_EQ(s.caption, "RGB  [dez:'216,216,216']  [hex:'D8D8D8']");
    // Near-black text on a light colour. The alpha of 0 follows the current colour, as the later
    // tests with alpha 200 and 255 show.
    EXPECT_EQ(s.caption_text, (rgb_color{2, 2, 2, 0}));
    EXPECT_EQ(s.name_label, "use 'BeBackgroundGrey' as Filename");
    EXPECT_TRUE(s.name_enabled);
    EXPECT_FALSE(s.name_checked);
    EXPECT_TRUE(s.hex_checked);
    EXPECT_FALSE(s.dez_checked);
    run.with_window([](HuemarWindow& w) {
        EXPECT_STREQ(w.Title(), "Swatchwell");
        // The edges are 280 and 138 apart. The restart in the saving test expects the same
        // distances at another position.
        EXPECT_EQ(w.Frame(), BRect(30, 50, 310, 188));
        EXPECT_EQ(w.CountChildren(), 1);
        EXPECT_STREQ(w.ChildAt(0)->Name(), "backview");
    });

    EXPECT_EQ(pixel_at(caption_band), (rgb_color{216, 216, 216, 255}));
    EXPECT_EQ(pixel_at(panel), (rgb_color{216, 216, 216, 255}));
    headless_display().write_png("app_default_start.png");

    // close() ends the run and hands back the captured output, so whatever needs the live window
    // has to be read before it.
    const std::string console = run.close();
    EXPECT_NE(console.find("Settings geschrieben..\n"), std::string::npos) << console;
    const auto exe_dir = std::filesystem::canonical("/proc/self/exe").parent_path().string();
    EXPECT_NE(console.find(exe_dir + "/\n"), std::string::npos) << console;
}

// Picking is the weaker way to set a colour: the caption and the name option follow it, while the
// panel and the stored settings keep the background grey.
TEST(AppScenario, APickedColourChangesTheCaptionButNotThePanelNorTheRememberedColour) {
    ScratchHome home;
    AppRunner run;
    headless_display().click(colour_cell(0, 4)); // pure red
    settle();

    const WindowState s = state_of(run);
    // Alpha is left out of this check by making the colour opaque; only the red, green and blue of
    // the picked cell count.
    EXPECT_EQ(opaque(s.current), (rgb_color{255, 0, 0, 255}));
    EXPECT_EQ(s.caption, "RGB  [dez:'255,0,0']  [hex:'FF0000']");
    EXPECT_EQ(s.name_label, "use 'Red1' as Filename");
    EXPECT_TRUE(s.name_enabled);
    EXPECT_EQ(pixel_at(caption_band), (rgb_color{255, 0, 0, 255}));
    EXPECT_EQ(pixel_at(panel), (rgb_color{216, 216, 216, 255}));
    headless_display().write_png("app_named_colour.png");

    run.close();
    // The window has not moved and the pick is not remembered, so the file holds the same position
    // and grey as after a first start.
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

TEST(AppScenario, DroppedHexTextRetintsTheWindowForThisRunOnly) {
    struct Case {
        const char* text;
        rgb_color colour;
        const char* console;
    };
    // Two digits make one component, and absent ones count as 0, so "1A" gives 26, 0, 0. The
    // printed length shows how much text was taken: 6 digits, or 7 characters with a leading '#',
    // which leaves " and more" out of the last case.
    const Case cases[] = {
        {"FFAA33", {255, 170, 51, 0}, " *dragged text/plain* 'FFAA33' '6' \n"},
        {"#FFAA33", {255, 170, 51, 0}, " *dragged text/plain* '#FFAA33' '7' \n#"},
        {"1A", {26, 0, 0, 0}, " *dragged text/plain* '1A' '2' \n"},
        {"#0a0a30 and more", {10, 10, 48, 0}, " *dragged text/plain* '#0a0a30' '7' \n#"},
    };
    ScratchHome home;
    AppRunner run;
    // The cases share one run, so each drop has to replace the colour of the one before it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        headless_display().drop_text(c.text);
        settle();
        EXPECT_EQ(state_of(run).current, c.colour);
        const rgb_color seen = opaque(c.colour);
        EXPECT_EQ(pixel_at(panel), seen);
        EXPECT_EQ(pixel_at(caption_band), seen);
    }
    headless_display().write_png("app_dark_unnamed_colour.png");
    // These checks rest on the last case having left 10, 10, 48 in the window: dark enough for
    // light caption text, and without a name. Reordering the cases would break them.
    EXPECT_EQ(state_of(run).caption_text, (rgb_color{250, 250, 250, 0}));
    EXPECT_EQ(state_of(run).name_label, "has no name");
    EXPECT_FALSE(state_of(run).name_enabled);

    const std::string console = run.close();
    for (const auto& c : cases)
        EXPECT_NE(console.find(c.console), std::string::npos) << c.text << "\n" << console;
    // Unlike a dropped colour file, dropped text is not remembered, so the stored colour is still
    // the grey.
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

TEST(AppScenario, SavingWithEachNamingOptionAndDroppingTheFileBack) {
    ScratchHome home;
    AppRunner run;
    // Redirects saving into the scratch directory. It has to follow the start of the application,
    // which sets path2app itself, and it takes the window lock because the save code reads the
    // path under it.
    run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });

    // Nothing has been chosen yet, so this save uses the hex option that is checked at start and
    // makes D8D8D8.rgb. The two later saves use the decimal and then the colour name.
    headless_display().click(save_button);
    settle();
    headless_display().click(dez_option);
    settle();
    EXPECT_FALSE(state_of(run).hex_checked);
    EXPECT_TRUE(state_of(run).dez_checked);
    headless_display().click(dez_option); // a checked option stays checked
    settle();
    EXPECT_TRUE(state_of(run).dez_checked);
    EXPECT_FALSE(state_of(run).hex_checked);
    headless_display().click(save_button);
    settle();
    headless_display().click(name_option);
    settle();
    EXPECT_TRUE(state_of(run).name_checked);
    headless_display().click(save_button);
    settle();

    // The naming option changes the file name only: the three files hold the same hex text and the
    // same attribute.
    for (const char* name : {"D8D8D8.rgb", "216-216-216.rgb", "BeBackgroundGrey.rgb"}) {
        const auto file = home.app_dir() / name;
        EXPECT_EQ(read_file(file), "#D8D8D8") << name;
        EXPECT_EQ(rgbcolor_of(file), (rgb_color{216, 216, 216, 0})) << name;
    }

    // A colour file from another run brings its colour back and becomes
    // the remembered background.
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.app_dir().string() + "/");
    // The file name spells the colour in hex: 0A is 10, 14 is 20 and 1E is 30.
    headless_display().drop_files({(home.app_dir() / "0A141E.rgb").string()});
    settle();
    EXPECT_EQ(state_of(run).current, (rgb_color{10, 20, 30, 255}));
    EXPECT_EQ(pixel_at(panel), (rgb_color{10, 20, 30, 255}));
    headless_display().move_window(BPoint(100, 200));
    settle();

    const std::string console = run.close();
    EXPECT_NE(console.find("FileToSave: '" + home.app_dir().string() + "/BeBackgroundGrey.rgb'\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find(">>> *dragged RGBCOLOR* '0A141E'\n"), std::string::npos) << console;
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(100, 200, {10, 20, 30, 255}));

    // The first run has closed and written its settings, and the scratch home is still in place,
    // so this second start reads the position and colour left by the first.
    AppRunner again;
    EXPECT_EQ(state_of(again).current, (rgb_color{10, 20, 30, 255}));
    again.with_window([](HuemarWindow& w) { EXPECT_EQ(w.Frame(), BRect(100, 200, 380, 338)); });
    EXPECT_EQ(headless_display().position(), BPoint(100, 200));
    EXPECT_EQ(pixel_at(panel), (rgb_color{10, 20, 30, 255}));
    EXPECT_EQ(state_of(again).caption_text, (rgb_color{250, 250, 250, 255}));
}

// What DrawBackground and DrawGenground set, view by view: the panel and
// controls take the colour with alpha 155, the labels the contrast grey of
// that, the caption the colour with its own alpha; the panel, the colour
// control and the button keep their text colour.
TEST(AppScenario, ADroppedColourTintsEveryViewItShould) {
    ScratchHome home;
    // Alpha 200 differs from the 155 expected on the panel, so the checks can tell a view that got
    // the fixed alpha from one that got the alpha of the file.
    save_colour_file({10, 20, 30, 200}, false, false, true, false, home.app_dir().string() + "/");
    AppRunner run;
    struct Kept {
        BView* view;
        rgb_color high;
    };
    std::vector<Kept> kept;
    // The text colours are noted before the drop, as there is no fixed value to compare with
    // later. The view pointers stay usable because the window remains open until the last check.
    run.with_window([&](HuemarWindow& w) {
        for (BView* view : {w.ChildAt(0), run.view(bcc_box_index), run.view(save_index)})
            kept.push_back({view, view->HighColor()});
    });

    headless_display().drop_files({(home.app_dir() / "0A141E.rgb").string()});
    settle();

    const rgb_color panel_colour{10, 20, 30, 155};
    const rgb_color label_colour{250, 250, 250, 155};
    run.with_window([&](HuemarWindow& w) {
        BView* colour_control = run.view(bcc_box_index);
        std::vector<BView*> tinted = {w.ChildAt(0),         colour_control,
                                      run.view(save_index), run.view(name_index),
                                      run.view(hex_index),  run.view(dez_index)};
        std::vector<BView*> labelled = {run.view(name_index), run.view(hex_index),
                                        run.view(dez_index)};
        // The three children of the colour control are both tinted and relabelled, which brings
        // the lists to nine tinted views and six labelled ones.
        for (int i = 0; i < 3; ++i) {
            tinted.push_back(colour_control->ChildAt(i));
            labelled.push_back(colour_control->ChildAt(i));
        }
        for (BView* view : tinted) {
            EXPECT_EQ(view->ViewColor(), panel_colour) << view->Name();
            EXPECT_EQ(view->LowColor(), panel_colour) << view->Name();
        }
        for (BView* view : labelled)
            EXPECT_EQ(view->HighColor(), label_colour) << view->Name();
        for (const Kept& k : kept)
            EXPECT_EQ(k.view->HighColor(), k.high) << k.view->Name();
        const rgb_color own{10, 20, 30, 200};
        EXPECT_EQ(run.view(ask_view)->ViewColor(), own);
        EXPECT_EQ(run.view(ask_col)->ViewColor(), own);
        EXPECT_EQ(run.view(ask_col)->LowColor(), own);
        EXPECT_EQ(run.view(ask_col)->HighColor(), (rgb_color{250, 250, 250, 200}));
    });
}

// Attribute lengths decide whether a file brings a colour: 4 or more bytes
// give the first four; fewer change nothing, not even the current colour.
std::filesystem::path file_with_rgbcolor(const ScratchHome& home, const std::string& bytes) {
    // The length is part of the name, giving attr3.rgb and attr8.rgb here. Two attributes of equal
    // length in one test would end up on the same file.
    const auto file = home.app_dir() / ("attr" + std::to_string(bytes.size()) + ".rgb");
    write_file(file, "#");
    BNode node(file.c_str());
    EXPECT_EQ(node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, bytes.data(), bytes.size()),
              static_cast<ssize_t>(bytes.size()));
    return file;
}

TEST(AppScenario, OpeningFilesWithTheApplicationUsesTheFirstOnly) {
    ScratchHome home;
    const auto short_attr = file_with_rgbcolor(home, std::string("\x01\x02\x03", 3));
    const auto long_attr =
        file_with_rgbcolor(home, std::string("\x40\x50\x60\x70\x99\x99\x99\x99", 8));
    const auto plain = home.app_dir() / "plain.txt";
    write_file(plain, "FFFFFF");

    AppRunner run;
    // Posts the files to the application object rather than to the window, and returns the number
    // of frames presented until then, so that a caller can wait for a newer one.
    auto open_with_app = [&](std::vector<std::filesystem::path> files) {
        BMessage refs(B_REFS_RECEIVED);
        for (const auto& f : files) {
            entry_ref ref(f.c_str());
            refs.AddRef("refs", &ref);
        }
        // Counted before posting. Counted afterwards, the new frame might already be included, and
        // waiting for a higher number could fail.
        const auto before = headless_display().presented_count();
        be_app->PostMessage(&refs);
        return before;
    };

    // The first file has only three attribute bytes, so no colour comes of it, and the usable
    // second file must not be tried in its place.
    open_with_app({short_attr, long_attr});
    open_with_app({plain});
    const auto before = open_with_app({long_attr, short_attr});
    // The message goes through the application before it reaches the window, so a frame newer than
    // the count is awaited first and the display is left to settle after that.
    ASSERT_TRUE(eventually([&] { return headless_display().presented_count() > before; }));
    settle();
    EXPECT_EQ(state_of(run).current, (rgb_color{0x40, 0x50, 0x60, 0x70}));

    const std::string console = run.close();
    EXPECT_NE(console.find("### Huemar-App:\nRR. . . " + short_attr.string() + "\n"),
              std::string::npos)
        << console;
    EXPECT_NE(console.find("RR. . . " + plain.string() + "\n"), std::string::npos) << console;
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {0x40, 0x50, 0x60, 0x70}));
}

TEST(AppScenario, AMessageWithTextAndAFileAppliesTheTextThenTheFile) {
    ScratchHome home;
    save_colour_file({1, 2, 3, 4}, false, false, true, false, home.app_dir().string() + "/");
    const auto colour_file = home.app_dir() / "010203.rgb";
    const auto no_colour = home.app_dir() / "none.rgb";
    write_file(no_colour, "#");

    // The current colour and the remembered background are kept apart because text changes only
    // the first, while a colour file changes both.
    struct Case {
        std::filesystem::path file;
        rgb_color current;
        rgb_color remembered;
    };
    // The order matters: the second file brings no colour, so the text colour stays current while
    // the remembered one is still 1, 2, 3, 4 from the first case.
    const Case cases[] = {
        {colour_file, {1, 2, 3, 4}, {1, 2, 3, 4}},
        {no_colour, {255, 170, 51, 0}, {1, 2, 3, 4}},
    };
    AppRunner run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.string());
        BMessage drop(B_SIMPLE_DATA);
        // The 6 counts the digits without the closing zero byte.
        drop.AddData("text/plain", B_MIME_TYPE, "FFAA33", 6);
        entry_ref ref(c.file.c_str());
        drop.AddRef("refs", &ref);
        run.window()->PostMessage(&drop);
        settle();
        EXPECT_EQ(state_of(run).current, c.current);
        // backcolor is a global that the window changes, so it is read with the window locked.
        run.with_window([&](HuemarWindow&) { EXPECT_EQ(backcolor, c.remembered); });
    }
}

} // namespace

// With no screen reader (the tests run without a bus) no window builds its
// accessible state, whatever the user does.
// A place no monitor shows opens where the display puts the window, but it
// stays the stored place until somebody moves the window.
TEST(AppScenario, AStoredPlaceTheDisplayMovedIntoViewIsKeptUntilAMove) {
    ScratchHome home;
    const std::string stored = settings_bytes(2400, 1500, {10, 20, 30, 255});
    // Written before the application starts, because the settings are read at start-up.
    write_file(home.settings_file(), stored);
    {
        AppRunner run;
        // place_window stands for the display choosing a position, and move_window for the user
        // moving the window. Only the second may replace the stored position.
        headless_display().place_window(BPoint(999, 661));
        settle();
        run.with_window([](HuemarWindow& w) { EXPECT_EQ(w.Frame().LeftTop(), BPoint(999, 661)); });
        run.close();
    }
    EXPECT_EQ(read_file(home.settings_file()), stored);

    AppRunner run;
    headless_display().place_window(BPoint(999, 661));
    // The move comes after the display's own placement, so 400, 300 is what has to be stored, not
    // 999, 661.
    headless_display().move_window(BPoint(400, 300));
    settle();
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(400, 300, {10, 20, 30, 255}));
}

// Uses a colour cell, an option and a key, so that mouse and keyboard input both get the chance to
// trigger accessible state before the count is read.
TEST(AppScenario, NoAccessibleStateIsBuiltWithoutAScreenReader) {
    ScratchHome home;
    AppRunner run;
    headless_display().click(colour_cell(3, 2));
    headless_display().click(dez_option);
    headless_display().key(HeadlessKey::right);
    settle();
    EXPECT_EQ(headless_display().accessible_published(), 0);
    run.close();
}
