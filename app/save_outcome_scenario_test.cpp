// SPDX-License-Identifier: MIT
// What the user sees of a save: the notice of a saved file and the alert of
// a failed one, on the headless display.

#include "app/app_path.h"
#include "app/save_notice.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/announce.h"
#include "platform/interface/check_box.h"
#include "platform/interface/text_lines.h"
#include "tests/support/app_runner.h"
#include "tests/support/scratch_home.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr BPoint save_button{231, 118};
constexpr BPoint red_cell{5 + 3, 28 + 4 * 6 + 3};
constexpr BPoint hex_option{12, 109};
constexpr const char* alert_title = "Color not saved";
// The notice's frame in the window (the panel's children lie one pixel up-left).
constexpr BRect notice_area{125, 101, 181, 134};

HeadlessDisplay& display() {
    return headless_display();
}

void settle() {
    ASSERT_TRUE(display().settle());
}

// Pixels of the notice's area that are not the bare panel.
int ink_in_notice() {
    const rgb_color panel = headless_display().pixel(184, 110);
    int ink = 0;
    for (int y = static_cast<int>(notice_area.top); y <= static_cast<int>(notice_area.bottom); ++y)
        for (int x = static_cast<int>(notice_area.left); x <= static_cast<int>(notice_area.right);
             ++x)
            ink += headless_display().pixel(x, y) != panel;
    return ink;
}

std::string notice_text(const AppRunner& run) {
    std::string text;
    run.with_window([&](HuemarWindow& w) { text = w.Notice()->Text(); });
    return text;
}

template <typename Predicate> bool eventually(Predicate done, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(10ms);
    return done();
}

struct Announcements {
    Announcements() {
        set_announcement_sink([this](const std::string& text) {
            std::lock_guard guard(mutex);
            said.push_back(text);
        });
    }
    ~Announcements() { set_announcement_sink({}); }
    std::vector<std::string> taken() {
        std::lock_guard guard(mutex);
        return said;
    }
    std::mutex mutex;
    std::vector<std::string> said;
};

class SaveOutcome : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(run.started());
        run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    }
    void TearDown() override { display().aim_at({}); }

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
    EXPECT_EQ(display().surface_count(), 1);
}

// Blank columns between the lower options' labels and the notice's text,
// on the rows they share: the file's name must not read as the labels' end.
int gap_after_labels() {
    const rgb_color panel = headless_display().pixel(184, 110);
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
    ASSERT_EQ(notice_text(run), "Saved FFA500.rgb");
    EXPECT_GE(gap_after_labels(), 6);
}

TEST_F(SaveOutcome, ASecondSaveKeepsItsNoticeForItsFullTime) {
    display().click(save_button);
    settle();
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

TEST_F(SaveOutcome, ASaveOntoADirectoryOpensAModalAlertWithTheConsoleReason) {
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
    run.take_console();
    display().click(save_button);
    ASSERT_TRUE(eventually([&] { return display().title() == alert_title; }, 5s));
    settle();
    const std::string reason =
        "Not saved: '" + (home.app_dir() / "D8D8D8.rgb").string() + "': Is a directory";
    EXPECT_NE(run.take_console().find(reason + "\n"), std::string::npos);
    EXPECT_EQ(display().modal_owner_title(), "Swatchwell");
    EXPECT_EQ(notice_text(run), "");
    display().write_png("save_failed_alert.png");

    // The window under it takes no clicks, keys or drops meanwhile, and a
    // press in it brings the alert forward.
    const int32 raised = display().raise_count();
    display().aim_at("Swatchwell");
    display().click(red_cell);
    display().type_text("7");
    display().drop_text("#00FF00");
    display().control_key('s');
    settle();
    run.with_window([](HuemarWindow& w) {
        EXPECT_EQ(w.CurrentColor(), (rgb_color{216, 216, 216, 0}));
        EXPECT_TRUE(w.modal_dialog_open());
    });
    display().aim_at({});
    settle();
    EXPECT_EQ(display().title(), alert_title);
    EXPECT_GT(display().raise_count(), raised);
    EXPECT_EQ(display().surface_count(), 2); // Ctrl+S saved nothing more

    display().key(HeadlessKey::enter);
    ASSERT_TRUE(eventually([&] { return display().surface_count() == 1; }, 5s));
    // Back to work once it has gone.
    display().click(red_cell);
    settle();
    run.with_window([](HuemarWindow& w) {
        EXPECT_FALSE(w.modal_dialog_open());
        EXPECT_EQ(w.CurrentColor().red, 255);
    });
}

TEST_F(SaveOutcome, TheAlertClosesWithEnterEscapeItsButtonAndItsCloseBox) {
    std::filesystem::create_directory(home.app_dir() / "D8D8D8.rgb");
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

TEST(TextLines, BreakAtSpacesSlashesAndHyphensAndCutOnlyWordsWiderThanALine) {
    // Every character one unit wide.
    const auto measure = [](const std::string& s) { return static_cast<float>(s.size()); };
    struct Case {
        std::string text;
        float width;
        std::vector<std::string> lines;
    };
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
