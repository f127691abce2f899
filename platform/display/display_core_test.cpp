// SPDX-License-Identifier: MIT
// The display core over a driver that only records what it is asked and
// reports what a test makes it report, on the core's display thread.
#include "platform/app/app_defs.h"
#include "platform/display/display_core.h"
#include "platform/display/display_core_fakes.h"

#include <atomic>
#include <csignal>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Runs DisplayCore against drivers that record its calls, and checks what comes back to windows
// and readers. A test makes requests, plays the driver's part through core->report, and calls
// core->sync() before it looks at the driver's fields, most of which the display thread writes
// without a lock. Window and Reads collect answers under a mutex because these come from another
// thread. The last test uses a driver of its own to check which thread opens the display and which
// one uses it afterwards.
struct Timer : DeadlineSource {
    std::optional<DeadlineClock::time_point> due;
    std::promise<void> fired;
    int fired_count = 0;
    std::optional<DeadlineClock::time_point> next_deadline() const override { return due; }
    void on_deadline(DeadlineClock::time_point now) override {
        // A promise can be set only once and throws the second time, so only the first call sets
        // it.
        if (++fired_count == 1)
            fired.set_value();
        // Cleared once reached, so next_deadline() has nothing more to report and the loop can go
        // back to waiting.
        if (due && now >= *due)
            due.reset();
    }
};

// Display thread only; read by the test after a sync().
struct FakeDriver : QuietDriver {
    FakeDriver() {
        // Unlike QuietDriver's 1 and 640 by 480, so a test can tell that the core's values came
        // from this driver.
        pixels_per_unit = 2;
        screen = BPoint(2560, 1600);
    }

    DisplaySink* sink = nullptr;
    Deadlines* deadlines = nullptr;
    Timer timer;
    bool catch_signals = false;
    std::vector<SurfaceId> grabs;
    int releases = 0;
    int picks_started = 0;
    int picks_abandoned = 0;
    std::thread::id pick_thread;
    std::optional<std::string> refuse_pick;
    std::vector<ClipboardName> reads;
    std::vector<SurfaceId> drags;
    std::vector<SurfaceId> destroyed;
    std::atomic<int> turns{0}; // the loop's, counted as it dispatches

    bool open(DisplaySink& reports_to, Deadlines& list, const std::function<void()>&) override {
        // Kept so that a test can reach the sink from a thread of its own.
        sink = &reports_to;
        deadlines = &list;
        list.add(timer);
        return true;
    }
    // The timer is a member of this driver, so it has to leave the list before the driver is
    // destroyed.
    void close() override { deadlines->remove(timer); }
    bool catches_quit_signals() const override { return catch_signals; }
    void destroy_surface(SurfaceId id, bool) override { destroyed.push_back(id); }
    bool grab_for_popup(SurfaceId id) override {
        grabs.push_back(id);
        return true;
    }
    void release_popup_grab() override { ++releases; }
    std::optional<std::string> start_pick() override {
        // Only a pick that is granted counts as started; a refused one leaves the number as it
        // was.
        if (!refuse_pick)
            ++picks_started;
        // Notes the thread the core calls its driver on, to compare with where posted work runs.
        pick_thread = std::this_thread::get_id();
        return refuse_pick;
    }
    void abandon_pick() override { ++picks_abandoned; }
    void dispatch() override { ++turns; }
    void read_clipboard(ClipboardName name) override { reads.push_back(name); }
    void start_drag(SurfaceId id, ClipboardContent) override { drags.push_back(id); }
};

class Window : public DisplayClient {
public:
    // Called on the display thread, or on the caller's when the display never opened, while the
    // test reads from its own.
    void deliver(BMessage message) override {
        std::lock_guard guard(mutex_);
        received_.push_back(message.what);
        if (message.what == B_SCREEN_PICKED)
            message.FindInt32("status", &pick_status_);
    }
    std::vector<uint32> received() const {
        std::lock_guard guard(mutex_);
        return received_;
    }
    int count(uint32 what) const {
        // Works on a copy: received() takes the mutex itself, and locking it here as well would
        // deadlock.
        const std::vector<uint32> all = received();
        return static_cast<int>(std::count(all.begin(), all.end(), what));
    }
    int32 pick_status() const {
        std::lock_guard guard(mutex_);
        return pick_status_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<uint32> received_;
    int32 pick_status_ = 0;
};

struct Reads {
    std::mutex mutex;
    std::vector<ClipboardContent> answers;
    std::function<void(ClipboardContent)> reader() {
        // The callback points back at this object, so a Reads must outlive any core that still
        // holds one of its readers.
        return [this](ClipboardContent content) {
            std::lock_guard guard(mutex);
            answers.push_back(std::move(content));
        };
    }
    std::size_t count() {
        std::lock_guard guard(mutex);
        return answers.size();
    }
};

class DisplayCoreTest : public testing::Test {
protected:
    DisplayCoreTest() {
        auto made = std::make_unique<FakeDriver>();
        // The core owns the driver from the next line on. This pointer is good only until that
        // core is reset or replaced.
        driver = made.get();
        core = std::make_unique<TestCore>(std::move(made));
    }

    SurfaceId open(const std::shared_ptr<Window>& window, bool popup = false) {
        SurfaceLayout layout;
        layout.width = 10;
        layout.height = 10;
        layout.popup = popup;
        return core->open_surface(layout, window);
    }

    // Before the core: its end answers what still waits.
    Reads reads;
    Reads primary;
    Reads failed;
    FakeDriver* driver = nullptr;
    std::unique_ptr<TestCore> core;
};

} // namespace

TEST_F(DisplayCoreTest, ALostConnectionClosesEveryWindowAndAnswersTheWaitingReads) {
    EXPECT_EQ(core->scale(), 2);
    EXPECT_EQ(core->screen_size(), BPoint(2560, 1600));
    auto first = std::make_shared<Window>();
    auto second = std::make_shared<Window>();
    open(first);
    open(second);
    core->read_clipboard(ClipboardName::clipboard, reads.reader());
    // FakeDriver records the read but never answers it, so after this sync the read is still
    // waiting when the connection goes.
    core->sync();
    ASSERT_EQ(reads.count(), 0u);

    core->report([](DisplaySink& sink) { sink.connection_lost(); });
    core->report([](DisplaySink& sink) { sink.connection_lost(); }); // said once
    core->sync();
    EXPECT_EQ(first->count(B_QUIT_REQUESTED), 1);
    EXPECT_EQ(second->count(B_QUIT_REQUESTED), 1);
    ASSERT_EQ(reads.count(), 1u);
    EXPECT_TRUE(reads.answers[0].empty());

    // Nothing reaches the display now: a frame is still let go, a new
    // window hears at once that it must close, a read is answered empty.
    bool presented = false;
    // The callback has to run although no frame can be shown; without it the flag would stay
    // false.
    core->present(1, std::make_shared<DisplayFrame>(), [&presented] { presented = true; });
    auto later = std::make_shared<Window>();
    open(later);
    core->read_clipboard(ClipboardName::primary, reads.reader());
    core->sync();
    EXPECT_TRUE(presented);
    EXPECT_EQ(later->count(B_QUIT_REQUESTED), 1);
    EXPECT_EQ(reads.count(), 2u);
    // Only the read made before the loss was passed on. The later one was answered empty without
    // the driver being called.
    EXPECT_TRUE(driver->reads.size() == 1) << "the lost display is not asked";
}

TEST_F(DisplayCoreTest, AQuitSignalBeforeAnyWindowClosesTheFirstOne) {
    auto made = std::make_unique<FakeDriver>();
    made->catch_signals = true;
    // The new core is built before the assignment ends the fixture's first one. The fixture's
    // driver pointer is stale afterwards, and this test does not use it.
    core = std::make_unique<TestCore>(std::move(made));
    ASSERT_EQ(core->init_status(), B_OK);
    core->sync();
    // Uncaught, SIGTERM would end the whole test process, so the core must be open and running
    // before it is raised.
    std::raise(SIGTERM);
    core->sync();
    auto first = std::make_shared<Window>();
    auto second = std::make_shared<Window>();
    // This opening takes the pending close and clears it, which is why the next window hears
    // nothing.
    open(first);
    open(second);
    core->sync();
    EXPECT_EQ(first->count(B_QUIT_REQUESTED), 1);
    EXPECT_EQ(second->count(B_QUIT_REQUESTED), 0) << "the signal is answered once";
}

TEST_F(DisplayCoreTest, ReadsOfOneClipboardWaitingTogetherShareOneAnswerEachOnce) {
    Reads& clipboard = reads;
    core->read_clipboard(ClipboardName::clipboard, clipboard.reader());
    core->read_clipboard(ClipboardName::clipboard, clipboard.reader());
    core->read_clipboard(ClipboardName::primary, primary.reader());
    core->sync();
    EXPECT_EQ(driver->reads.size(), 3u) << "each asked: the driver merges as its system needs";

    // Both arrivals are made in one piece of work, so no new read can slip in between them.
    core->report([](DisplaySink& sink) {
        ClipboardRead read;
        read.texts = {"#102030", "#405060"};
        read.colour = rgb_color{1, 2, 3, 255};
        sink.clipboard_arrived(ClipboardName::clipboard, read);
        // A second answer finds nobody waiting.
        sink.clipboard_arrived(ClipboardName::clipboard, read);
    });
    core->sync();
    ASSERT_EQ(clipboard.count(), 2u);
    for (const ClipboardContent& answer : clipboard.answers) {
        EXPECT_EQ(answer.text, "#102030\n#405060");
        EXPECT_EQ(answer.colour, (rgb_color{1, 2, 3, 255}));
        EXPECT_FALSE(answer.failure_reported);
    }
    // Waiting reads are kept per clipboard, so an answer for one leaves the other's readers
    // waiting.
    EXPECT_EQ(primary.count(), 0u);

    core->read_clipboard(ClipboardName::clipboard, failed.reader());
    core->report([](DisplaySink& sink) {
        ClipboardRead read;
        read.failure = "its holder did not answer";
        sink.clipboard_arrived(ClipboardName::clipboard, read);
    });
    core->sync();
    ASSERT_EQ(failed.count(), 1u);
    EXPECT_TRUE(failed.answers[0].failure_reported);
    // The failure flag does not count as content: an answer can be marked as failed and still be
    // empty.
    EXPECT_TRUE(failed.answers[0].empty());

    // The primary read still waits: the display's end answers it.
    core.reset();
    // No sync is needed or possible here: the core is gone, and answering its waiting reads was
    // part of its end.
    ASSERT_EQ(primary.count(), 1u);
    EXPECT_TRUE(primary.answers[0].empty());
}

TEST_F(DisplayCoreTest, APopUpGoneGivesTheGrabToTheNewestStillShown) {
    auto window = std::make_shared<Window>();
    const SurfaceId main = open(window);
    const SurfaceId menu = open(window, true);
    const SurfaceId submenu = open(window, true);
    const SurfaceId subsubmenu = open(window, true);
    core->set_visible(main, true);
    for (const SurfaceId popup : {menu, submenu, subsubmenu})
        core->set_visible(popup, true);
    core->sync();
    // Each pop-up grabs as it is shown, without the one below it giving up its own first, so there
    // are three grabs and no release yet.
    EXPECT_EQ(driver->grabs, (std::vector<SurfaceId>{menu, submenu, subsubmenu}));

    core->set_visible(subsubmenu, false);
    core->sync();
    EXPECT_EQ(driver->releases, 1);
    // The fourth grab: hiding the top pop-up released its grab and passed it to the next newest
    // still shown.
    EXPECT_EQ(driver->grabs.back(), submenu);

    // Closed while still shown, so close_surface has to release the grab and pass it on itself.
    core->close_surface(submenu);
    core->sync();
    EXPECT_EQ(driver->releases, 2);
    EXPECT_EQ(driver->grabs.back(), menu);

    // A window that is not a pop-up takes no grab, and hiding one that holds
    // none gives nothing back.
    core->set_visible(main, false);
    core->set_visible(subsubmenu, false);
    core->sync();
    // Three grabs from showing and two from handing over make five, and the two hides above must
    // not change that.
    EXPECT_EQ(driver->grabs.size(), 5u);
    EXPECT_EQ(driver->releases, 2);
}

TEST_F(DisplayCoreTest, APickIsAnsweredOnceAndGoesWithItsSurface) {
    auto first = std::make_shared<Window>();
    auto second = std::make_shared<Window>();
    const SurfaceId a = open(first);
    const SurfaceId b = open(second);
    core->pick_screen_colour(a);
    core->pick_screen_colour(b); // answered by the one under way
    core->sync();
    EXPECT_EQ(driver->picks_started, 1);
    core->report([](DisplaySink& sink) {
        sink.pick_ended(B_OK, rgb_color{9, 8, 7, 255}, {});
        // The first end emptied picking_, so this one has nobody to go to and the status stays
        // B_OK.
        sink.pick_ended(B_CANCELED, {}, {});
    });
    core->sync();
    EXPECT_EQ(first->count(B_SCREEN_PICKED), 1);
    EXPECT_EQ(first->pick_status(), B_OK);
    EXPECT_EQ(second->count(B_SCREEN_PICKED), 0);

    core->pick_screen_colour(a);
    // Closing the surface abandons its pick without sending an answer, so the first window's count
    // stays at 1 below.
    core->close_surface(a);
    core->pick_screen_colour(b); // a new pick may start at once
    core->sync();
    EXPECT_EQ(driver->picks_abandoned, 1);
    // One from the first round, one for the surface just closed and one for the other: the driver
    // was asked again because closing had cleared picking_.
    EXPECT_EQ(driver->picks_started, 3);
    core->report([](DisplaySink& sink) { sink.pick_ended(B_CANCELED, {}, {}); });
    core->sync();
    EXPECT_EQ(first->count(B_SCREEN_PICKED), 1);
    EXPECT_EQ(second->count(B_SCREEN_PICKED), 1);
    EXPECT_EQ(second->pick_status(), B_CANCELED);

    // Set after a sync with nothing left queued, so the display thread is not reading it at the
    // same time; the next pick sees it.
    driver->refuse_pick = "the pointer is held";
    core->pick_screen_colour(b);
    core->sync();
    // A refusal reaches the window as the same message as a finished pick, told apart only by its
    // status.
    EXPECT_EQ(second->count(B_SCREEN_PICKED), 2);
    EXPECT_EQ(second->pick_status(), B_ERROR);
}

// A pick a driver ends from a thread of its own: the end reaches the sink on
// the display thread.
TEST_F(DisplayCoreTest, WorkPostedFromAnotherThreadRunsOnTheDisplayThread) {
    auto window = std::make_shared<Window>();
    core->pick_screen_colour(open(window));
    core->sync();
    std::thread::id ran_on;
    std::thread([this, &ran_on] {
        DisplaySink* sink = driver->sink;
        sink->post_to_display_thread([sink, &ran_on] {
            ran_on = std::this_thread::get_id();
            sink->pick_ended(B_OK, rgb_color{1, 2, 3, 255}, {});
        });
    }).join();
    // The thread was joined first, so its work was already queued and this sync waits behind it.
    core->sync();
    EXPECT_EQ(ran_on, driver->pick_thread);
    EXPECT_EQ(window->pick_status(), B_OK);
}

TEST_F(DisplayCoreTest, ADragStartsOnlyWhileThePrimaryButtonIsHeldInItsSurface) {
    auto window = std::make_shared<Window>();
    const SurfaceId a = open(window);
    const SurfaceId b = open(window);
    core->report([a](DisplaySink& sink) {
        sink.pointer(a, {PointerAction::press, BPoint(1, 1), 1});
        // Leaving shows the buttons but is no news about them.
        sink.pointer(a, {PointerAction::crossing, BPoint(20, 1), 0});
    });
    // The press left bit 1 set and the crossing did not touch the kept state, although its message
    // showed 0 buttons, so this drag starts.
    core->start_drag(a, {});
    // No press was reported for this surface, so its buttons are 0 and the drag is dropped.
    core->start_drag(b, {});
    // Clears the bit, 1 & ~1 = 0, so the drag asked for next must not start.
    core->report([a](DisplaySink& sink) { sink.pointer(a, {PointerAction::release, {}, 1}); });
    core->start_drag(a, {});
    core->sync();
    EXPECT_EQ(driver->drags, std::vector<SurfaceId>{a});
}

TEST_F(DisplayCoreTest, TheLoopWakesForTheEarliestDeadlineAndNotWhileIdle) {
    ASSERT_EQ(core->init_status(), B_OK);
    core->sync();
    core->sync();
    EXPECT_EQ(driver->timer.fired_count, 0) << "no deadline: no wake-up for one";
    // A wake-up is drained once seen: idle, the loop stays in its wait.
    const int turns = driver->turns;
    std::this_thread::sleep_for(50ms);
    // A little slack is allowed for a stray turn; a loop that spun instead of waiting would count
    // far more in 50 ms.
    EXPECT_LE(driver->turns - turns, 2);
    // Set on the display thread, which also reads the timer. The loop must look at the deadlines
    // again after this work to notice it.
    core->report([this](DisplaySink&) { driver->timer.due = DeadlineClock::now() + 5ms; });
    // Ten seconds is only the upper limit for a slow machine; the wait ends as soon as the timer
    // fires.
    EXPECT_EQ(driver->timer.fired.get_future().wait_for(10s), std::future_status::ready);
}

namespace {

// Records on which thread it is opened and asked for a surface, and whether
// the caller's work ran while it opened.
struct OpeningDriver : QuietDriver {
    explicit OpeningDriver(bool will_open) : opens(will_open) {}
    bool open(DisplaySink&, Deadlines&, const std::function<void()>& meanwhile) override {
        opened_on = std::this_thread::get_id();
        // True only during the call below, which lets count_meanwhile tell that it ran inside
        // open() and not before or after it.
        opening = true;
        meanwhile();
        opening = false;
        return opens;
    }
    void create_surface(SurfaceId, const SurfaceLayout&) override {
        created_on = std::this_thread::get_id();
    }
    bool opens;
    bool opening = false;
    std::thread::id opened_on;
    std::thread::id created_on;
};

// The work is handed over as a plain function, which can capture nothing, so what it notes is kept
// in globals that each round of the test resets.
int meanwhile_runs = 0;
bool meanwhile_while_opening = false;
OpeningDriver* opening_driver = nullptr;

void count_meanwhile() {
    ++meanwhile_runs;
    meanwhile_while_opening = opening_driver != nullptr && opening_driver->opening;
}

} // namespace

// The caller connects (its work done while the display answers), the
// display thread takes the driver after; a display that cannot be opened
// leaves every request dropped, each still answered.
TEST(DisplayCoreOpen, TheCallerOpensAndTheDisplayThreadTakesOver) {
    for (const bool opens : {true, false}) {
        SCOPED_TRACE(opens ? "opens" : "cannot open");
        meanwhile_runs = 0;
        meanwhile_while_opening = false;
        set_work_while_connecting(&count_meanwhile);
        auto made = std::make_unique<OpeningDriver>(opens);
        opening_driver = made.get();
        made->pixels_per_unit = 2;
        TestCore core(std::move(made));
        EXPECT_EQ(core.init_status(), opens ? B_OK : B_ERROR);
        // The driver says 2 in both rounds, so a 1 shows that a core which could not open does not
        // use the driver's scale.
        EXPECT_EQ(core.scale(), opens ? 2 : 1);
        EXPECT_EQ(opening_driver->opened_on, std::this_thread::get_id());
        EXPECT_EQ(meanwhile_runs, 1);
        EXPECT_TRUE(meanwhile_while_opening);

        auto window = std::make_shared<Window>();
        core.open_surface({BPoint(), 4, 3, "Swatchwell"}, window);
        bool presented = false;
        core.present(1, std::make_shared<DisplayFrame>(), [&presented] { presented = true; });
        // When the display cannot be opened there is no sync: the window's quit and the frame's
        // callback must have come by the time the calls above return.
        if (opens) {
            core.sync();
            // A default id would mean that create_surface was never called, which the comparison
            // with this thread alone would not show.
            EXPECT_NE(opening_driver->created_on, std::thread::id());
            EXPECT_NE(opening_driver->created_on, std::this_thread::get_id());
        } else {
            EXPECT_EQ(window->count(B_QUIT_REQUESTED), 1);
        }
        EXPECT_TRUE(presented);
        // Cleared so that a core made later does not run this hook; the pointer below would dangle
        // once this round's core is destroyed.
        set_work_while_connecting(nullptr);
        opening_driver = nullptr;
    }
}
