// SPDX-License-Identifier: MIT
// The window's keys, its context menu and the screen picker, on the headless
// display.

#include "app/app_path.h"
#include "app/copy_as_menu.h"
#include "app/huemar_window.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/announce.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/pop_up_menu.h"
#include "platform/interface/string_view.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <mutex>
#include <pthread.h>
#include <set>
#include <sstream>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr BPoint panel{184, 110};
constexpr BPoint caption_band{10, 13};
constexpr BPoint red_field{240, 35};
enum { ask_col = 1, bcc_box_index = 2, name_index = 4 };

HeadlessDisplay& display() {
    return headless_display();
}

struct Shown {
    rgb_color current;
    rgb_color control;
    std::string caption;
    std::string name_label;
};

Shown shown(const AppRunner& run) {
    Shown s{};
    run.with_window([&](HuemarWindow& w) {
        s.current = w.CurrentColor();
        s.control = static_cast<BColorControl*>(run.view(bcc_box_index))->ValueAsColor();
        s.caption = static_cast<BStringView*>(run.view(ask_col))->Text();
        s.name_label = static_cast<BCheckBox*>(run.view(name_index))->Label();
    });
    return s;
}

void open_menu_at(BPoint where) {
    display().right_click(where);
    ASSERT_TRUE(eventually([] { return display().popup(); })) << "no menu";
    ASSERT_TRUE(display().settle());
}

bool menu_closed() {
    return eventually([] { return !display().popup() && display().surface_count() == 1; });
}

TEST(WindowCommands, APickedScreenColourIsTakenAsIfTypedIntoTheFields) {
    ScratchHome home;
    AppRunner run;
    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    display().pick_at({255, 0, 0, 255});
    ASSERT_TRUE(display().settle());

    const Shown s = shown(run);
    EXPECT_EQ(s.current, (rgb_color{255, 0, 0, 255}));
    EXPECT_EQ(s.control, (rgb_color{255, 0, 0, 255}));
    EXPECT_EQ(s.caption, "RGB  [dez:'255,0,0']  [hex:'FF0000']");
    EXPECT_EQ(s.name_label, "use 'Red1' as Filename");
    EXPECT_EQ(display().pixel(10, 13), (rgb_color{255, 0, 0, 255}));
    // Not the panel, and not remembered: a picked colour, not a dropped one.
    EXPECT_EQ(display().pixel(184, 110), (rgb_color{216, 216, 216, 255}));
    EXPECT_EQ(run.take_console(), "Settings geschrieben..\n" + path2app + "\n");
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(30, 50, {216, 216, 216, 0}));
}

TEST(WindowCommands, ACancelledOrRefusedPickChangesNothing) {
    ScratchHome home;
    AppRunner run;
    run.take_console();
    const Shown before = shown(run);

    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    display().control_key('p'); // a second request joins the pick under way
    ASSERT_TRUE(display().settle());
    display().cancel_pick();
    ASSERT_TRUE(display().settle());
    EXPECT_FALSE(display().picking());
    EXPECT_EQ(shown(run).caption, before.caption);
    EXPECT_EQ(run.take_console(), "");

    display().refuse_picks(true);
    display().control_key('p');
    // Once for the key, once more for the answer the key's request brings.
    ASSERT_TRUE(display().settle());
    ASSERT_TRUE(display().settle());
    EXPECT_FALSE(display().picking());
    EXPECT_EQ(shown(run).caption, before.caption);
    EXPECT_EQ(shown(run).current, before.current);
    const std::string console = run.take_console();
    display().refuse_picks(false);
    run.close();
    EXPECT_EQ(console, "swatchwell: cannot pick a colour from the screen: the pointer is held by "
                       "another program\n");
}

// A pick takes the pointer and the keyboard: a screen reader is told how to
// aim before, and what came of it after.
TEST(WindowCommands, APickIsSaidWhenItStartsAndWhenItEnds) {
    std::mutex mutex;
    std::vector<std::string> said;
    set_announcement_sink([&](const std::string& text) {
        std::lock_guard guard(mutex);
        said.push_back(text);
    });
    const auto last_said = [&] {
        std::lock_guard guard(mutex);
        return said.empty() ? std::string() : said.back();
    };
    ScratchHome home;
    AppRunner run;
    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    EXPECT_NE(last_said().find("Escape cancels"), std::string::npos) << last_said();
    display().rest_pick_on({0, 0, 122, 255});
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(last_said(), "#00007A"); // the loupe's colour as the pointer rests
    display().pick_at({255, 0, 0, 255});
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(last_said(), "Picked Red1, #FF0000");
    display().rest_pick_on({0, 0, 255, 255}); // no pick under way: nothing said
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(last_said(), "Picked Red1, #FF0000");
    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    display().pick_at({0, 0, 122, 255});
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(last_said(), "Picked #00007A");
    display().control_key('p');
    ASSERT_TRUE(eventually([] { return display().picking(); }));
    display().cancel_pick();
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(last_said(), "Pick cancelled");
    run.close();
    set_announcement_sink({});
}

TEST(WindowCommands, TheContextMenuOpensAtThePointerAndRunsItsItemsByKey) {
    ScratchHome home;
    AppRunner run;
    open_menu_at(panel);
    // At the pointer, on the screen: the window's left-top is (30, 50).
    EXPECT_EQ(display().position(), (BPoint(30 + 184, 50 + 110)));
    display().write_png("context_menu.png");

    // Down five times: "Pick Color from Screen"; the menu closes first.
    for (int i = 0; i < 5; ++i)
        display().key(HeadlessKey::down);
    ASSERT_TRUE(display().settle());
    // The lit item is drawn apart from the others.
    const DisplayFrame menu = display().frame();
    const rgb_color lit = display().pixel(4, menu.height * 9 / 20); // in the fifth of ten
    EXPECT_NE(lit, display().pixel(4, menu.height / 16));
    display().key(HeadlessKey::enter);
    EXPECT_TRUE(menu_closed());
    EXPECT_TRUE(eventually([] { return display().picking(); }));
    display().cancel_pick();

    // Up wraps round to "Quit", which closes the window as its button does.
    display().move_window(BPoint(120, 140));
    open_menu_at(panel);
    display().key(HeadlessKey::up);
    display().key(HeadlessKey::enter);
    EXPECT_TRUE(eventually([] { return !display().has_surface(); }));
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(120, 140, {216, 216, 216, 0}));
}

// The menu reached without a pointer: the Menu key or Shift+F10 opens it
// below the focused control, or in the window's middle with none focused.
TEST(WindowCommands, TheMenuKeyAndShiftF10OpenTheContextMenuAtTheFocus) {
    ScratchHome home;
    AppRunner run;
    // The colour cells have the focus from the start.
    BPoint below_cells;
    BPoint below_red;
    run.with_window([&](HuemarWindow&) {
        const BView* cells = run.view(bcc_box_index);
        const BRect frame = cells->ConvertToWindow(cells->Bounds());
        below_cells = BPoint(30 + frame.left, 50 + frame.bottom);
        const BView* red = cells->ChildAt(0);
        const BRect field = red->ConvertToWindow(red->Bounds());
        below_red = BPoint(30 + field.left, 50 + field.bottom);
    });
    display().key(HeadlessKey::f10); // F10 alone is not the menu's key
    display().key(HeadlessKey::menu);
    ASSERT_TRUE(eventually([] { return display().popup(); })) << "no menu";
    EXPECT_EQ(display().position(), below_cells);
    EXPECT_EQ(display().surface_count(), 2);
    display().key(HeadlessKey::escape);
    ASSERT_TRUE(menu_closed());

    display().key(HeadlessKey::tab); // the red field
    display().key(HeadlessKey::shift_f10);
    ASSERT_TRUE(eventually([] { return display().popup(); })) << "no menu";
    EXPECT_EQ(display().position(), below_red);
    // Opened from the keyboard: its first item, Copy Hex, is lit already.
    // Tab does nothing in a menu, as in the desktop's own.
    display().key(HeadlessKey::tab);
    display().key(HeadlessKey::shift_tab);
    display().key(HeadlessKey::enter);
    EXPECT_TRUE(menu_closed());
    EXPECT_TRUE(eventually([] {
        return display().clipboard(ClipboardName::clipboard).text == "#D8D8D8";
    })) << display().clipboard(ClipboardName::clipboard).text;
    run.close();
}

// Up and Down step a field by 1, Page Up and Page Down by 16, within 0 to
// 255, taken at once as a typed value is.
TEST(WindowCommands, ArrowAndPageKeysStepAFieldAsTypedValuesDo) {
    ScratchHome home;
    AppRunner run;
    display().key(HeadlessKey::tab); // the red field, 216
    struct Step {
        HeadlessKey key;
        int red;
    };
    const Step steps[] = {
        {HeadlessKey::up, 217},      {HeadlessKey::page_down, 201}, {HeadlessKey::down, 200},
        {HeadlessKey::page_up, 216}, {HeadlessKey::page_up, 232},   {HeadlessKey::page_up, 248},
        {HeadlessKey::page_up, 255}, {HeadlessKey::up, 255},
    };
    for (const Step& step : steps) {
        display().key(step.key);
        ASSERT_TRUE(display().settle());
        run.with_window([&](HuemarWindow& w) { EXPECT_EQ(w.CurrentColor().red, step.red); });
    }
    // From what was typed, not yet taken.
    display().type_text("5");
    display().key(HeadlessKey::down);
    ASSERT_TRUE(display().settle());
    run.with_window([&](HuemarWindow& w) { EXPECT_EQ(w.CurrentColor().red, 4); });
    display().key(HeadlessKey::page_down);
    ASSERT_TRUE(display().settle());
    run.with_window([&](HuemarWindow& w) {
        EXPECT_EQ(w.CurrentColor(), (rgb_color{0, 216, 216, 255}));
    });
    EXPECT_EQ(run.close().find("dragged"), std::string::npos);
}

// Each "Copy as" item, reached by keys, puts its text on the clipboard with
// the colour; the items read as what they copy, the nearest name marked.
TEST(WindowCommands, CopyAsPutsEachFormOfTheColourOnTheClipboard) {
    const char* const copied[] = {"#AA5500",
                                  "rgb(170, 85, 0)",
                                  "hsl(30, 100%, 33.3%)",
                                  "hsv(30, 100%, 66.7%)",
                                  "oklch(54.3% 0.136 54.1)",
                                  "170, 85, 0",
                                  "Darkorange4"};
    std::unique_ptr<BPopUpMenu> forms(make_copy_as_menu({170, 85, 0, 0}));
    ASSERT_EQ(forms->CountItems(), 7);
    EXPECT_STREQ(forms->Name(), "Copy as");
    for (int32 i = 0; i < 6; ++i)
        EXPECT_STREQ(forms->ItemAt(i)->Label(), copied[i]);
    EXPECT_STREQ(forms->ItemAt(6)->Label(), "\u2248 Darkorange4");
    std::unique_ptr<BPopUpMenu> named(make_copy_as_menu({255, 0, 0, 0}));
    EXPECT_STREQ(named->ItemAt(6)->Label(), "Red1") << "an exact name is not marked";

    ScratchHome home;
    AppRunner run;
    display().drop_text("AA5500");
    ASSERT_TRUE(display().settle());
    const float menu_x = display().position().x + panel.x;
    for (int item = 0; item < 7; ++item) {
        SCOPED_TRACE(copied[item]);
        open_menu_at(panel);
        for (int i = 0; i < 3; ++i) // Copy as
            display().key(HeadlessKey::down);
        display().key(HeadlessKey::right);
        ASSERT_TRUE(eventually([&] { return display().position().x > menu_x; }));
        for (int i = 0; i < item; ++i)
            display().key(HeadlessKey::down);
        display().key(HeadlessKey::enter);
        ASSERT_TRUE(menu_closed());
        ASSERT_TRUE(eventually([&] {
            return display().clipboard(ClipboardName::clipboard) ==
                   ClipboardContent{copied[item], rgb_color{170, 85, 0, 255}};
        })) << display().clipboard(ClipboardName::clipboard).text;
        display().set_clipboard(ClipboardName::clipboard, {});
    }
    run.close();
}

TEST(WindowCommands, TheMenuClosesOnEscapeOrAPressOutsideAndNeverOpensOverTheFields) {
    ScratchHome home;
    AppRunner run;
    const Shown before = shown(run);

    open_menu_at(panel);
    display().key(HeadlessKey::down);
    display().key(HeadlessKey::escape);
    EXPECT_TRUE(menu_closed());

    open_menu_at(caption_band);
    display().click(BPoint(-5, -5)); // outside the menu: closes, chooses nothing
    EXPECT_TRUE(menu_closed());

    // The release of the press that opened it chooses nothing either.
    open_menu_at(panel);
    display().mouse_up(BPoint(10, 10));
    ASSERT_TRUE(display().settle());
    EXPECT_TRUE(display().popup());
    display().click(BPoint(10, 30)); // a press and release on "Copy rgb()" does
    EXPECT_TRUE(menu_closed());

    display().right_click(red_field);
    ASSERT_TRUE(display().settle());
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(display().surface_count(), 1);
    EXPECT_FALSE(display().picking());
    EXPECT_EQ(shown(run).caption, before.caption);
}

// Mappings of the size of a thread's stack (its guard page apart), and the
// resident size in kB, from /proc.
struct ProcessMemory {
    int stacks = 0;
    long rss_kb = 0;
};

ProcessMemory process_memory() {
    pthread_attr_t attr;
    size_t stack_size = 0;
    pthread_getattr_default_np(&attr);
    pthread_attr_getstacksize(&attr, &stack_size);
    pthread_attr_destroy(&attr);
    ProcessMemory m;
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        std::istringstream in(line);
        in >> std::hex >> from >> dash >> to;
        const unsigned long size = to - from;
        if (size <= stack_size && size + 64 * 1024 > stack_size)
            ++m.stacks;
    }
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            m.rss_kb = std::stol(line.substr(6));
    return m;
}

void open_and_escape_menus(int count) {
    for (int i = 0; i < count; ++i) {
        open_menu_at(panel);
        display().key(HeadlessKey::escape);
        ASSERT_TRUE(menu_closed()) << "menu " << i;
    }
}

TEST(WindowCommands, MenusOpenedAgainAndAgainLeaveNoThreadsBehind) {
    ScratchHome home;
    AppRunner run;
    // Past what the first menus allocate once (fonts, caches).
    open_and_escape_menus(20);
    const ProcessMemory before = process_memory();
    open_and_escape_menus(300);
    const ProcessMemory after = process_memory();
    // At most the last menu's thread waits to be joined.
    EXPECT_LE(after.stacks, before.stacks + 1) << before.stacks << " stacks before";
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    // The sanitizers hold freed memory back on purpose.
    EXPECT_LT(after.rss_kb - before.rss_kb, 1024) << before.rss_kb << " kB before";
#endif
    display().move_window(BPoint(60, 70));
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(60, 70, {216, 216, 216, 0}));
}

// No thread can be made for a stack larger than the address space.
class ThreadsCannotStart {
public:
    ThreadsCannotStart() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_getattr_default_np(&huge);
        pthread_attr_setstacksize(&huge, size_t{1} << 48);
        EXPECT_EQ(pthread_setattr_default_np(&huge), 0);
        pthread_attr_destroy(&huge);
    }
    ~ThreadsCannotStart() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    ThreadsCannotStart(const ThreadsCannotStart&) = delete;
    ThreadsCannotStart& operator=(const ThreadsCannotStart&) = delete;

private:
    pthread_attr_t saved_{};
};

TEST(WindowCommands, AMenuWithoutAThreadFailsAloneAndTheWindowGoesOn) {
    ScratchHome home;
    AppRunner run;
    run.take_console();
    {
        const ThreadsCannotStart no_threads;
        display().right_click(panel);
        ASSERT_TRUE(display().settle());
    }
    EXPECT_EQ(run.take_console(), "swatchwell: cannot start a thread for 'context menu': "
                                  "Resource temporarily unavailable\n");
    EXPECT_FALSE(display().popup());
    EXPECT_EQ(display().surface_count(), 1);
    // The window still answers, and the next menu opens.
    open_menu_at(panel);
    display().key(HeadlessKey::escape);
    EXPECT_TRUE(menu_closed());
    display().move_window(BPoint(80, 90));
    ASSERT_TRUE(display().settle());
    EXPECT_EQ(run.take_console(), "");
    run.close();
    EXPECT_EQ(read_file(home.settings_file()), settings_bytes(80, 90, {216, 216, 216, 0}));
}

TEST(WindowCommands, TheKeyboardReachesEveryCell) {
    ScratchHome home;
    AppRunner run;
    // The cells have the focus from the start, the arrows work at once; the
    // default grey's nearest cell starts the walk.
    display().key(HeadlessKey::home);
    ASSERT_TRUE(display().settle());
    rgb_color first{};
    run.with_window([&](HuemarWindow&) {
        auto* cells = static_cast<BColorControl*>(run.view(bcc_box_index));
        EXPECT_TRUE(cells->IsFocus());
        first = cells->ValueAsColor();
    });
    EXPECT_EQ(shown(run).current, first);

    // Up to the top row, then a walk along each row and down: every one of
    // the 256 cells is picked once, and the walk stops at the edges.
    for (int i = 0; i < 8; ++i)
        display().key(HeadlessKey::up);
    display().key(HeadlessKey::home);
    std::set<uint32> seen;
    for (int row = 0; row < 8; ++row) {
        for (int column = 0; column < 32; ++column) {
            ASSERT_TRUE(display().settle());
            const rgb_color c = shown(run).current;
            seen.insert(uint32{c.red} << 16 | uint32{c.green} << 8 | c.blue);
            display().key(HeadlessKey::right);
        }
        display().key(HeadlessKey::right); // past the end: stays
        display().key(HeadlessKey::down);
        display().key(HeadlessKey::home);
    }
    EXPECT_EQ(seen.size(), 256u);
    ASSERT_TRUE(display().settle());
    // At the bottom-left cell, framed in the focus blue on its edge.
    constexpr rgb_color focus_blue{0, 0, 229, 255};
    EXPECT_EQ(display().pixel(5, 28 + 7 * 6 + 2), focus_blue);
    display().key(HeadlessKey::end);
    ASSERT_TRUE(display().settle());
    EXPECT_NE(display().pixel(5, 28 + 7 * 6 + 2), focus_blue);
    EXPECT_EQ(display().pixel(5 + 32 * 6 - 1, 28 + 7 * 6 + 2), focus_blue);
    display().write_png("focused_cell.png");

    // Tab moves on to the red field; the frame goes with the focus.
    display().key(HeadlessKey::tab);
    ASSERT_TRUE(display().settle());
    EXPECT_NE(display().pixel(5 + 32 * 6 - 1, 28 + 7 * 6 + 2), focus_blue);
}

// Tab goes down the left column and then to the button, whatever order the
// views were added in; Shift+Tab goes back the same way.
TEST(WindowCommands, TabFollowsTheScreenCellsFieldsOptionsThenTheButton) {
    ScratchHome home;
    AppRunner run;
    const auto focused = [&] {
        std::string name;
        run.with_window([&](HuemarWindow& w) {
            BView* focus = w.CurrentFocus();
            if (focus == nullptr)
                return;
            name = focus->Name();
            // A field is named by its place among the cells' children.
            if (focus->Parent() != nullptr && std::string(focus->Parent()->Name()) == "bcc_box")
                for (int32 i = 0; i < 3; ++i)
                    if (focus->Parent()->ChildAt(i) == focus)
                        name = std::string(1, "RGB"[i]);
        });
        return name;
    };
    const std::vector<std::string> forward = {"bcc_box", "R",    "G",    "B",      "tBut",
                                              "hBut",    "dBut", "SBut", "bcc_box"};
    ASSERT_TRUE(display().settle());
    std::vector<std::string> seen{focused()};
    for (std::size_t i = 1; i < forward.size(); ++i) {
        display().key(HeadlessKey::tab);
        ASSERT_TRUE(display().settle());
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, forward);
    seen = {focused()};
    for (std::size_t i = 1; i < forward.size(); ++i) {
        display().key(HeadlessKey::shift_tab);
        ASSERT_TRUE(display().settle());
        seen.push_back(focused());
    }
    EXPECT_EQ(seen, std::vector<std::string>(forward.rbegin(), forward.rend()));
    // The views themselves keep their order: the button before the options.
    run.with_window([&](HuemarWindow&) {
        EXPECT_STREQ(run.view(3)->Name(), "SBut");
        EXPECT_STREQ(run.view(4)->Name(), "tBut");
    });
}

TEST(WindowCommands, CtrlQAndCtrlWCloseTheWindowAsItsCloseButtonDoes) {
    for (const char key : {'q', 'w'}) {
        ScratchHome home;
        AppRunner run;
        display().move_window(BPoint(70, 90));
        display().control_key(key);
        EXPECT_TRUE(eventually([] { return !display().has_surface(); })) << key;
        run.close();
        EXPECT_EQ(read_file(home.settings_file()), settings_bytes(70, 90, {216, 216, 216, 0}))
            << key;
    }
}

} // namespace
