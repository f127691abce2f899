// SPDX-License-Identifier: MIT
#include "platform/app/application.h"
#include "platform/app/message.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/box.h"
#include "platform/interface/window.h"
#include "tests/support/scratch_home.h"

#include <atomic>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

namespace {

// Tests that an application and its windows start, share work between threads and end together.
// RecordingApp notes which thread its hooks run on, and StressWindow counts messages and asks the
// application to quit when it is closed. The first test floods a window from a second thread while
// Run() holds the main one; the second quits with a window still open.
constexpr uint32 MSG_STRESS = four_cc("STRS");

// The launch socket goes into the scratch runtime directory, not into a
// folder of its own left in the temporary directory.
class ScratchRuntime {
protected:
    ScratchHome home_;
};

class RecordingApp : private ScratchRuntime, public BApplication {
public:
    RecordingApp() : BApplication("application/x-vnd.test") {}
    void ReadyToRun() override { ready_on = std::this_thread::get_id(); }
    void RefsReceived(BMessage* message) override {
        refs_on = std::this_thread::get_id();
        entry_ref ref;
        if (message->FindRef("refs", &ref) == B_OK)
            first_ref = ref.path;
    }
    std::thread::id ready_on;
    std::thread::id refs_on;
    std::string first_ref;
};

// Recolours its panel for every stress message; closing quits the application.
class StressWindow : public BWindow {
public:
    StressWindow() : BWindow(BRect(0, 0, 280, 138), "Stress", B_TITLED_WINDOW, B_NOT_RESIZABLE) {
        panel = new BBox(Bounds(), "panel", B_FOLLOW_ALL, B_WILL_DRAW);
        AddChild(panel);
    }
    void MessageReceived(BMessage* message) override {
        if (message->what != MSG_STRESS)
            return;
        ++handled;
        // The cast wraps at 256, so the 300th message sets red to 44; the colour only has to
        // change each time to cause drawing.
        panel->SetViewColor({uint8(handled), 0, 0, 255});
        Sync();
    }
    bool QuitRequested() override {
        be_app->PostMessage(B_QUIT_REQUESTED);
        return true;
    }
    BBox* panel = nullptr;
    int handled = 0; // guarded by the window's lock
};

TEST(Application, RunsOnTheCallingThreadAndEndsWhenTheWindowCloses) {
    RecordingApp app;
    EXPECT_EQ(be_app, &app);
    app_info info;
    ASSERT_EQ(app.GetAppInfo(&info), B_OK);
    char exe[4096] = {};
    // readlink() adds no terminator. The zeroed buffer and the byte held back supply it.
    ASSERT_GT(readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_EQ(info.ref.path, exe);
    EXPECT_EQ(info.signature, "application/x-vnd.test");

    auto* window = new StressWindow();
    window->Sync(); // before Show: draws only
    window->Show();
    BMessage refs(B_REFS_RECEIVED);
    const entry_ref ref("/tmp/one.rgb");
    refs.AddRef("refs", &ref);
    app.PostMessage(&refs);

    // The stress part: this thread posts and locks while the window thread
    // draws and syncs, and the display thread delivers input.
    std::thread poster([&] {
        for (int i = 0; i < 300; ++i) {
            window->PostMessage(MSG_STRESS);
            if (i % 10 == 0 && window->Lock()) {
                window->panel->SetLowColor({0, uint8(i), 0, 255});
                window->Sync();
                window->Unlock();
            }
            if (i % 7 == 0)
                headless_display().mouse_move(BPoint(float(i % 280), 5));
        }
        // Waits for the posted work to be handled; without it the count could be read before it
        // reaches 300.
        ASSERT_TRUE(headless_display().settle());
        ASSERT_TRUE(window->Lock());
        EXPECT_EQ(window->handled, 300);
        window->Unlock();
        // Closing leads to QuitRequested(), which posts the quit that lets Run() return below.
        headless_display().close_window();
    });
    app.Run(); // returns once the window's QuitRequested asked the app to quit
    // Joined before the locals it captured by reference go out of scope.
    poster.join();
    EXPECT_EQ(app.ready_on, std::this_thread::get_id());
    EXPECT_EQ(app.refs_on, std::this_thread::get_id());
    EXPECT_EQ(app.first_ref, "/tmp/one.rgb");
    // The window may be deleted by now, so its pointer is used only to ask for a lock, which has
    // to fail.
    EXPECT_FALSE(lock_looper(window)) << "the window ended with the application";
}

TEST(Application, EndsWindowsStillOpenWhenItQuits) {
    RecordingApp app;
    auto* window = new StressWindow();
    window->Show();
    // Posted before Run(), so the quit is already waiting when the loop starts; the window is not
    // asked to close by the test.
    app.PostMessage(B_QUIT_REQUESTED);
    app.Run();
    EXPECT_FALSE(lock_looper(window));
}

} // namespace
