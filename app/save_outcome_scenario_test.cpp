// SPDX-License-Identifier: MIT
// What the user sees of a save: the notice of a saved file and the alert of
// a failed one, on the headless display.

#include "app/app_path.h"
#include "app/save_notice.h"
#include "platform/app/application.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/announce.h"
#include "platform/interface/check_box.h"
#include "platform/interface/dialog_placement.h"
#include "platform/interface/text_lines.h"
#include "platform/storage/entry.h"
#include "store/colour_file.h"
#include "tests/support/app_runner.h"
#include "tests/support/scoped_screen.h"
#include "tests/support/scratch_home.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Clicks are given in layout units at any scale: SaveGeometry presses this same point at each of
// its scales, while pixel() and frame() count device pixels.
constexpr BPoint save_button{231, 118};
// Works out to (8, 55); a click there makes the current colour FF0000, which gives a second save a
// file name of its own.
constexpr BPoint red_cell{5 + 3, 28 + 4 * 6 + 3};
constexpr BPoint hex_option{12, 109};
constexpr const char* alert_title = "Color not saved";
// The notice's frame in the window (the panel's children lie one pixel up-left).
constexpr BRect notice_area{125, 101, 181, 134};

HeadlessDisplay& display() {
    return headless_display();
}

// A failed ASSERT returns from this helper alone, so the calling test records the failure and
// still runs on.
void settle() {
    ASSERT_TRUE(display().settle());
}

// Pixels of the notice's area that are not the bare panel.
int ink_in_notice() {
    // The bare panel is sampled just right of the notice, whose last column is 181, and not fixed
    // as a constant, because a dropped or pasted colour retints the panel.
    const rgb_color panel = headless_display().pixel(184, 110);
    int ink = 0;
    // Both edges belong to the area: columns 125 to 181 and rows 101 to 134 make 57 by 34 pixels.
    // They are used unscaled, so the count suits one pixel to the unit.
    for (int y = static_cast<int>(notice_area.top); y <= static_cast<int>(notice_area.bottom); ++y)
        for (int x = static_cast<int>(notice_area.left); x <= static_cast<int>(notice_area.right);
             ++x)
            ink += headless_display().pixel(x, y) != panel;
    return ink;
}

std::string notice_text(const AppRunner& run) {
    std::string text;
    // Text() points into the notice's own string, so the text is copied inside the callback and no
    // pointer is carried out of it.
    run.with_window([&](HuemarWindow& w) { text = w.Notice()->Text(); });
    return text;
}

// Polls every 10 ms and asks once more after the loop, so a condition met during the last sleep
// still counts. A predicate that succeeded is therefore called again and has to stay true; one
// that consumes something must keep what it took.
template <typename Predicate> bool eventually(Predicate done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return done();
}

// Collects what is announced while it lives, so a test creates it before the action it listens
// for. The sink holds this object's address; the destructor takes it out before the members go.
struct Announcements {
    Announcements() {
        set_announcement_sink([this](const std::string& text) {
            std::lock_guard guard(mutex);
            said.push_back(text);
        });
    }
    ~Announcements() { set_announcement_sink({}); }
    // Returns a copy and empties nothing, so counts made from it grow over the whole test.
    std::vector<std::string> taken() {
        std::lock_guard guard(mutex);
        return said;
    }
    // The sink may be called on another thread than the test's, so both sides lock before touching
    // said.
    std::mutex mutex;
    std::vector<std::string> said;
};

class SaveOutcome : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.started());
        // Sends the saves to the scratch directory, where the tests plant their obstacles. The
        // trailing slash is part of the value, as in the directory given to save_colour_file
        // below.
        run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    }
    // A test stopped by a failed ASSERT skips its own reset; an aim left behind would still point
    // the display at a window by title.
    void TearDown() override { display().aim_at({}); }

    // Members are destroyed in reverse order, so the app in run is gone before the directory it
    // saves to.
    ScratchHome home;
    AppRunner run;
};

TEST_F(SaveOutcome, ASaveShowsANoticeNamingTheFileThatGoesAfterItsTime) {
    Announcements screen_reader;
    EXPECT_EQ(ink_in_notice(), 0);
    display().click(save_button);
    settle();
    EXPECT_EQ(notice_text(run), "Saved D8D8D8.rgb");
    EXPECT_EQ(screen_reader.taken(), std::vector<std::string>{"Saved D8D8D8.rgb"});
    EXPECT_GT(ink_in_notice(), 40);
    display().write_png("save_notice.png");

    // Shown for about two seconds, then the window redraws without it.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(notice_text(run), "Saved D8D8D8.rgb");
    ASSERT_TRUE(eventually([&] { return notice_text(run).empty(); }, 5s));
    settle();
    EXPECT_EQ(ink_in_notice(), 0);
    // One surface is the main window alone: the notice is drawn inside it and leaves no window of
    // its own.
    EXPECT_EQ(display().surface_count(), 1);
}

// Blank columns between the lower options' labels and the notice's text,
// on the rows they share: the file's name must not read as the labels' end.
int gap_after_labels() {
    const rgb_color panel = headless_display().pixel(184, 110);
    // Ink left of column 125 counts as label, the rest as notice. With the last label ink in
    // column 118 and the first notice ink in 126, the gap is 126 - 118 - 1 = 7 blank columns.
    int label_end = -1, notice_start = 1000;
    for (int y = 102; y <= 133; ++y)
        for (int x = 20; x <= static_cast<int>(notice_area.right); ++x)
            if (headless_display().pixel(x, y) != panel) {
                if (x < static_cast<int>(notice_area.left))
                    label_end = std::max(label_end, x);
                else
                    notice_start = std::min(notice_start, x);
            }
    return notice_start - label_end - 1;
}

TEST_F(SaveOutcome, TheNoticeKeepsClearOfTheOptionsLabels) {
    display().drop_text("FFA500");
    settle();
    display().click(save_button);
    settle();
    // Stops here unless the notice shows: with nothing drawn, notice_start would stay at 1000 and
    // the gap would measure nothing.
    ASSERT_EQ(notice_text(run), "Saved FFA500.rgb");
    EXPECT_GE(gap_after_labels(), 6);
}

TEST_F(SaveOutcome, ASecondSaveKeepsItsNoticeForItsFullTime) {
    display().click(save_button);
    settle();
    // With about two seconds a notice, the first is due at 2 s and the second, shown at 1.5 s, at
    // 3.5 s. The check after the next sleep falls at about 2.5 s, between the two.
    std::this_thread::sleep_for(1500ms);
    display().click(red_cell);
    display().click(save_button);
    settle();
    EXPECT_EQ(notice_text(run), "Saved FF0000.rgb");
    // The first notice's timer is due meanwhile; it must leave the second.
    std::this_thread::sleep_for(1000ms);
    EXPECT_EQ(notice_text(run), "Saved FF0000.rgb");
    EXPECT_TRUE(eventually([&] { return notice_text(run).empty(); }, 5s));
}

// The tests force a failure by making a directory under the name to be saved: opening it for
// writing fails with this error even for root, whom permission bits would not stop.
std::string not_saved(const std::filesystem::path& file) {
    return "Not saved: '" + file.string() + "': Is a directory";
}

// A drawn pixel is opaque, so it is compared with alpha 255 even where the colour came from text
// and is held with alpha 0.
rgb_color caption_pixel() {
    return display().pixel(10, 13);
}

// The alert tells of the failure and takes the keyboard, but the window
// under it goes on taking everything the user or another program gives it,
// with the lines it always prints.
TEST_F(SaveOutcome, WhileTheAlertIsOpenTheWindowTakesEveryInputAsWithoutIt) {
    Announcements screen_reader;
    // D8D8D8 is the starting colour, so the first save fails; 3366CC is what the last step pastes,
    // so the saves after the steps fail as well.
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
    std::filesystem::create_directory(home.app_dir() / "3366CC.rgb");
    // The two files are named by their colours in hex: 10, 20, 30 is 0A141E and 64, 80, 96 is
    // 405060, the paths built just below.
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.app_dir().string() + "/");
    save_colour_file({64, 80, 96, 255}, false, false, true, false, home.app_dir().string() + "/");
    const std::filesystem::path dropped = home.app_dir() / "0A141E.rgb";
    const std::filesystem::path handed_over = home.app_dir() / "405060.rgb";
    // Takes away what starting up printed, so that the searches below see just the output that
    // follows.
    run.take_console();

    display().click(save_button);
    // The alert opens some time after the click. With no aim set, title() gives the alert's title
    // once it is in front.
    ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
    settle();
    EXPECT_NE(run.take_console().find(not_saved(home.app_dir() / "D8D8D8.rgb") + "\n"),
              std::string::npos);
    EXPECT_EQ(display().dialog_owner_title(), "Swatchwell");
    EXPECT_EQ(notice_text(run), "");
    display().write_png("save_failed_alert.png");

    // From here input and pixels are the main window's, although the alert is in front and has the
    // keyboard.
    display().aim_at("Swatchwell");
    struct Step {
        const char* what;
        std::function<void()> act;
        // Left empty where the step's output is not checked, as for the cell click.
        std::string console;
        rgb_color caption;
    };
    // Each step's colour differs from the one before it, so waiting for the caption proves that
    // this step took effect. The order matters at the end: the paste must come last to leave
    // 3366CC for the failing saves.
    const Step steps[] = {
        {"text drop",
         [] { display().drop_text("#00FF00"); },
         " *dragged text/plain* '#00FF00' '7' \n#",
         {0, 255, 0, 255}},
        {"file drop",
         [&] { display().drop_files({dropped.string()}); },
         ">>> *dragged RGBCOLOR* '0A141E'\n",
         {10, 20, 30, 255}},
        {"hand-over",
         [&] {
             // Goes to the application object and not through the display, as a file handed over
             // by another launch would; the expected text therefore holds the application's lines
             // ahead of the window's.
             BMessage refs(B_REFS_RECEIVED);
             entry_ref ref(handed_over.c_str());
             refs.AddRef("refs", &ref);
             be_app->PostMessage(&refs);
         },
         "### Huemar-App:\nRR. . . " + handed_over.string() + "\n>>> *dragged RGBCOLOR* '405060'\n",
         {64, 80, 96, 255}},
        {"cell click", [] { display().click(red_cell); }, "", {255, 0, 0, 255}},
        {"paste",
         [] {
             display().set_clipboard(ClipboardName::clipboard, {"#3366CC", std::nullopt});
             display().control_key('v');
         },
         " *dragged text/plain* '#3366CC' '7' \n#",
         {0x33, 0x66, 0xCC, 255}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        ASSERT_TRUE(eventually([&] { return caption_pixel() == step.caption; }, 5s));
        settle();
        if (!step.console.empty()) {
            std::string console;
            ASSERT_TRUE(eventually(
                [&] {
                    // Taking the console empties it, so the pieces are added up: a line may arrive
                    // in parts, and eventually() calls this again after it has succeeded.
                    return (console += run.take_console()).find(step.console) != std::string::npos;
                },
                5s))
                << console;
        }
        // The main window and the alert: the step neither closed the alert nor opened another
        // window.
        EXPECT_EQ(display().surface_count(), 2);
    }

    // A second failure is told in the one alert: another reason replaces
    // it, the same one brings it forward and says it again.
    for (int again = 0; again < 2; ++again) {
        SCOPED_TRACE(again);
        const std::string reason = not_saved(home.app_dir() / "3366CC.rgb");
        // Still aimed at the main window, so the shortcut saves 3366CC there. The first round
        // changes the alert's reason from the D8D8D8 one; the second repeats it.
        display().control_key('s');
        ASSERT_TRUE(eventually(
            [&] {
                // The list keeps earlier announcements, so this reason is counted once after the
                // first round and twice after the second.
                const auto said = screen_reader.taken();
                return std::count(said.begin(), said.end(),
                                  std::string(alert_title) + ": " + reason) == again + 1;
            },
            5s));
        ASSERT_TRUE(eventually([&] { return display().surface_count() == 2; }, 5s));
        EXPECT_NE(run.take_console().find(reason + "\n"), std::string::npos);
    }

    // Without an aim the display turns to the window in front, which shows that the alert came
    // forward and lets Escape reach it.
    display().aim_at({});
    EXPECT_EQ(display().title(), alert_title);
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(eventually([&] { return display().surface_count() == 1; }, 5s));
}

TEST_F(SaveOutcome, ClosingTheWindowClosesItsAlert) {
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
    display().click(save_button);
    ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
    display().aim_at("Swatchwell");
    // The aim makes this close the main window; otherwise the alert in front would take it, as in
    // the test of its close box.
    display().close_window();
    ASSERT_TRUE(eventually([&] { return display().surface_count() == 0; }, 5s));
    display().aim_at({});
    EXPECT_NE(run.close().find("Not saved:"), std::string::npos);
}

TEST_F(SaveOutcome, TheAlertClosesWithEnterEscapeItsButtonAndItsCloseBox) {
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
    // Each closer gets an alert of its own: the directory stays in place, so every press of the
    // button fails again.
    const std::function<void()> closers[] = {
        [] { display().key(HeadlessKey::enter); },
        [] { display().key(HeadlessKey::escape); },
        [] { display().key(HeadlessKey::space); }, // the focused button
        [] { display().close_window(); },
    };
    for (std::size_t i = 0; i < std::size(closers); ++i) {
        SCOPED_TRACE(i);
        display().click(save_button);
        ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
        settle();
        display().key(HeadlessKey::tab); // nothing else to go to: stays usable
        closers[i]();
        // The old alert has to be gone before the next round, or the wait for its title would be
        // met by the alert just closed.
        ASSERT_TRUE(eventually([&] { return display().surface_count() == 1; }, 5s));
    }
    // Any other key leaves it open.
    display().click(save_button);
    ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
    display().type_text("x");
    settle();
    EXPECT_EQ(display().surface_count(), 2);
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(eventually([&] { return display().surface_count() == 1; }, 5s));
    // The window is still the user's: its quit goes through as ever.
    EXPECT_NE(run.close().find("Not saved:"), std::string::npos);
}

// The notice and the alert at every scale on screens of two sizes, where
// the layout at one pixel to the unit puts them, scale times over.
class SaveGeometry : public testing::TestWithParam<ScaleAndScreen> {
protected:
    // Built with the fixture, so the screen has its scale and size before the test body starts the
    // app.
    const ScopedScreen screen{GetParam()};
    const int32 s = std::get<0>(GetParam());
    // The screen's lower edge in device pixels: the parameter gives its height in units.
    const float bottom = static_cast<float>(std::get<1>(GetParam()).height * s);
};

TEST_P(SaveGeometry, TheNoticeIsDrawnInItsAreaAndNowhereElse) {
    ScratchHome home;
    AppRunner run;
    ASSERT_TRUE(run.started());
    run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    const DisplayFrame before = display().frame();
    display().click(save_button);
    settle();
    ASSERT_EQ(notice_text(run), "Saved D8D8D8.rgb");
    const DisplayFrame after = display().frame();
    ASSERT_EQ(after.width, 281 * s);
    ASSERT_EQ(after.height, 139 * s);
    // The notice's area in pixels, right and bottom outside it.
    const int left = static_cast<int>(notice_area.left) * s;
    const int top = static_cast<int>(notice_area.top) * s;
    // Adding one before scaling takes in the whole last unit. At scale 2 the columns run from 250
    // up to 364, which is 114 pixels, or 57 units.
    const int right = static_cast<int>(notice_area.right + 1) * s;
    const int end = static_cast<int>(notice_area.bottom + 1) * s;
    int inside = 0, outside = 0;
    for (int y = 0; y < after.height; ++y)
        for (int x = 0; x < after.width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y * after.width + x);
            if (after.pixels[at] == before.pixels[at])
                continue;
            const bool in_area = x >= left && x < right && y >= top && y < end;
            ++(in_area ? inside : outside);
        }
    EXPECT_GT(inside, 40 * s);
    // The frame is compared after settling, so the button must look as it did before the press.
    EXPECT_EQ(outside, 0);
    run.close();
}

// Centred below the window, or above it where the screen ends below.
TEST_P(SaveGeometry, TheAlertOpensBelowTheWindowElseAboveIt) {
    ScratchHome home;
    AppRunner run;
    ASSERT_TRUE(run.started());
    run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
    const auto scale = static_cast<float>(s);
    // The first position leaves room below. The second leaves 10 pixels under the window, too few
    // for the alert: on a screen 800 high at scale 1 the top is 800 - 139 - 10 = 651.
    for (const float top : {50.0f, bottom - 139 * scale - 10}) {
        SCOPED_TRACE(testing::Message() << "the window at " << top);
        display().move_window(BPoint(300, top));
        settle();
        display().click(save_button);
        ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
        settle();
        const DisplayFrame alert = display().frame();
        // The alert is laid out in whole units, so its size in pixels divides by the scale.
        EXPECT_EQ(alert.width % s, 0);
        EXPECT_EQ(alert.height % s, 0);
        const auto width = static_cast<float>(alert.width);
        const auto height = static_cast<float>(alert.height);
        const float below = top + 139 * scale + dialog_frame_room;
        // An alert that ends exactly at the screen's edge still goes below. Above, the same frame
        // room is kept between the two windows.
        const float y = below + height <= bottom ? below : top - dialog_frame_room - height;
        // At scale 1 an alert 200 wide would start at 300 + 81 / 2 = 340.5, rounded down to 340;
        // one wider than the window starts left of 300.
        EXPECT_EQ(display().position(), BPoint(std::floor(300 + (281 * scale - width) / 2), y));
        display().key(HeadlessKey::escape);
        ASSERT_TRUE(eventually([&] { return display().surface_count() == 1; }, 5s));
    }
    run.close();
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, SaveGeometry, every_scale_and_screen(),
                         scale_and_screen_name);

// The cast is unchecked, so index must be that of a check box.
bool checked(const AppRunner& run, int index) {
    bool on = false;
    run.with_window([&](HuemarWindow&) {
        on = static_cast<BCheckBox*>(run.view(index))->Value() == B_CONTROL_ON;
    });
    return on;
}

// Every point of an option's frame is the option's, with the notice over
// the empty right part of the lower two or not, at one and two pixels to
// the unit; and the notice's strip holds nothing of any control's drawing.
TEST(SaveNoticeOverTheOptions, EveryPointOfAnOptionsFrameTogglesIt) {
    // Positions of the three options as run.view() counts them.
    enum { name = 4, hex = 5, dez = 6 };
    // The options' frames in the window (the panel's children lie one
    // pixel up-left).
    const BRect frames[] = {{5, 85, 271, 100}, {5, 101, 179, 116}, {5, 117, 179, 132}};
    for (const int32 scale : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        // Declared ahead of the app so that the app starts on this screen and is gone before it is
        // put back.
        const ScopedScreen screen(scale, {1280, 800});
        ScratchHome home;
        AppRunner run;
        ASSERT_TRUE(run.started());
        // Nothing of the options' labels or boxes lies where the notice is.
        int drawn = 0;
        // Reaches to column 186, past the notice's 181, and so covers the spot at (184, 110) that
        // the other tests sample as bare panel.
        for (int y = 101 * scale; y < 135 * scale; ++y)
            for (int x = 125 * scale; x < 187 * scale; ++x)
                drawn += display().pixel(x, y) != rgb_color{216, 216, 216, 255};
        EXPECT_EQ(drawn, 0);
        if (scale == 3) {
            run.close();
            continue;
        }
        for (const bool notice : {false, true}) {
            SCOPED_TRACE(notice ? "notice showing" : "no notice");
            if (notice)
                run.with_window([](HuemarWindow& w) {
                    // Shows the notice directly, without saving a file; the cast is needed because
                    // Notice() gives const access.
                    const_cast<SaveNotice*>(w.Notice())->Show("Saved D8D8D8.rgb");
                });
            for (int option = 0; option < 3; ++option) {
                const BRect f = frames[option];
                // For the hex option these are columns 6, 92, 178 and 150; the last two lie under
                // the notice, where a press must still reach the option.
                for (const float x : {f.left + 1, (f.left + f.right) / 2, f.right - 1, 150.0f})
                    for (const float y : {f.top + 1, f.bottom - 1}) {
                        SCOPED_TRACE(testing::Message()
                                     << "option " << option << " at " << x << "," << y);
                        const BPoint at(x, y);
                        if (option == 0) {
                            // This option stands by itself, so its state is compared with the one
                            // before the click and not with a fixed value.
                            const bool before = checked(run, name);
                            display().click(at);
                            settle();
                            EXPECT_NE(checked(run, name), before);
                            continue;
                        }
                        // Each click turns its option on and the other off.
                        const int other = option == 1 ? dez : hex;
                        // Turns the other option on first by its own box: (12, 125) for dez, (12,
                        // 109) for hex. Were the tested option already on, a click that missed it
                        // would go unnoticed.
                        display().click(option == 1 ? BPoint(12, 125) : BPoint(12, 109));
                        settle();
                        ASSERT_TRUE(checked(run, other));
                        display().click(at);
                        settle();
                        EXPECT_FALSE(checked(run, other));
                        EXPECT_TRUE(checked(run, option == 1 ? hex : dez));
                    }
            }
        }
        run.close();
    }
}

// Every character 0.6 of the size wide, lines one pixel more than the size,
// in the notice's 57 by 34 pixels.
TEST(SaveNoticeLayout, TheLargestSizeThatKeepsWordsWholeElseTheSmallestCut) {
    // Counts bytes, so the ellipsis, three bytes in UTF-8, weighs as much as three letters: at
    // size 7 a line holds 13 bytes, ten letters and the ellipsis.
    const auto measure = [](float size, const std::string& s) {
        return static_cast<float>(s.size()) * size * 0.6f;
    };
    const auto line_height = [](float size) { return size + 1; };
    struct Case {
        std::string text;
        float size;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Saved Red1.rgb", 10, {"Saved", "Red1.rgb"}},
        {"Saved D8D8D8.rgb", 10, {"Saved", "D8D8D8", ".rgb"}},
        {"Saved 216-216-216.rgb", 10, {"Saved", "216-216-", "216.rgb"}},
        {"Saved Darkorchid3.rgb", 8.5, {"Saved", "Darkorchid3", ".rgb"}},
        {"Saved Darkgoldenrod.rgb", 7, {"Saved", "Darkgoldenrod", ".rgb"}},
        {"Saved Mediumspringgreen.rgb", 7, {"Saved", "Mediumspringg", "reen.rgb"}},
        {"Saved BeInactiveControlGreyBeInactiveControlGrey.rgb",
         7,
         {"Saved", "BeInactiveCon", "trolGreyBeIna", "ctiveContr\u2026"}},
    };
    for (const Case& c : cases) {
        const NoticeLayout layout = lay_out_notice(c.text, 57, 34, measure, line_height);
        EXPECT_EQ(layout.font_size, c.size) << c.text;
        EXPECT_EQ(layout.lines, c.lines) << c.text;
    }
}

// Lines that fill the height exactly fit; a hair less and they do not.
TEST(SaveNoticeLayout, AsManyLinesAsTheHeightHoldsExactly) {
    const auto measure = [](float size, const std::string& s) {
        return static_cast<float>(s.size()) * size * 0.6f;
    };
    const auto line_height = [](float size) { return size + 1; };
    const std::string long_name = "Saved BeInactiveControlGreyBeInactiveControlGrey.rgb";
    struct Case {
        std::string text;
        float height;
        float size;
        std::vector<std::string> lines;
    };
    // Three lines at size 10 need 33, so 32.9 drops to 9.5, where they need 31.5. At size 7 a line
    // is 8 high: 32 holds four, 31.9 three, and 40 five, enough for the long name without an
    // ellipsis.
    const Case cases[] = {
        {"Saved D8D8D8.rgb", 33, 10, {"Saved", "D8D8D8", ".rgb"}},
        {"Saved D8D8D8.rgb", 32.9f, 9.5, {"Saved", "D8D8D8", ".rgb"}},
        {long_name, 32, 7, {"Saved", "BeInactiveCon", "trolGreyBeIna", "ctiveContr\u2026"}},
        {long_name, 31.9f, 7, {"Saved", "BeInactiveCon", "trolGreyBe\u2026"}},
        {long_name, 40, 7, {"Saved", "BeInactiveCon", "trolGreyBeIna", "ctiveControlG", "rey.rgb"}},
    };
    for (const Case& c : cases) {
        const NoticeLayout layout = lay_out_notice(c.text, 57, c.height, measure, line_height);
        EXPECT_EQ(layout.font_size, c.size) << c.text << " in " << c.height;
        EXPECT_EQ(layout.lines, c.lines) << c.text << " in " << c.height;
    }
}

TEST(TextLines, BreakAtSpacesSlashesAndHyphensAndCutOnlyWordsWiderThanALine) {
    // Every character one unit wide.
    const auto measure = [](const std::string& s) { return static_cast<float>(s.size()); };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
    // A space at a break is dropped, while a slash or hyphen stays at the end of its line. A line
    // as wide as the limit fits, like the 14 letters of "Is a directory". Unlike the notice's
    // layout, a dot is no place to break, and empty text still gives one line.
    const Case cases[] = {
        {"Saved D8D8D8.rgb", 20, {"Saved D8D8D8.rgb"}},
        {"Saved D8D8D8.rgb", 12, {"Saved", "D8D8D8.rgb"}},
        {"216-216-216.rgb", 10, {"216-216-", "216.rgb"}},
        {"/tmp/app/FF0000.rgb': Is a directory",
         14,
         {"/tmp/app/", "FF0000.rgb':", "Is a directory"}},
        {"Lightgoldenrodyellow", 8, {"Lightgol", "denrodye", "llow"}},
        {"one\ntwo", 10, {"one", "two"}},
        {"", 10, {""}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wrap_text(c.text, c.width, measure), c.lines) << c.text;
}

} // namespace
