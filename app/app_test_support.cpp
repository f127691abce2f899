/*
 * Runs the real application inside a test process and gives tests scratch directories and
 * byte-level access to the settings file. An AppRun clears process-wide state, captures stdout and
 * starts the application thread; close() shuts the window, joins that thread and returns the
 * captured text. A ScratchHome changes environment variables of the whole process, so it belongs
 * before the AppRun in a test.
 */
#include "app/app_test_support.h"

#include "app/app_path.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/view.h"
#include "store/settings.h"

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <unistd.h>

namespace {

// A fresh process would start with these; runs in one test process must too.
void reset_process_state() {
    settings_reset();
    path2app.clear();
}

} // namespace

AppRun::AppRun() {
    reset_process_state();
    // Capture starts before the thread does, so start-up output is included. GoogleTest allows one
    // stdout capture at a time, so two AppRuns cannot overlap.
    testing::internal::CaptureStdout();
    thread_ = std::make_unique<AppThread>();
    EXPECT_TRUE(headless_display().settle());
}

AppRun::~AppRun() {
    if (!closed_)
        close();
}

std::string AppRun::close() {
    closed_ = true;
    headless_display().close_window();
    // The window is closed first because the join waits for the loop to end; after it the
    // application thread can print nothing more.
    thread_->join();
    std::fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

HuemarWindow* AppRun::window() const {
    return app()->MainWindow();
}

void AppRun::with_window(const std::function<void(HuemarWindow&)>& f) const {
    HuemarWindow* w = window();
    // On failure ASSERT_TRUE returns from this function only: f is skipped and the calling test
    // goes on.
    ASSERT_TRUE(w->Lock());
    f(*w);
    w->Unlock();
}

BView* AppRun::view(int index_in_backview) const {
    return window()->ChildAt(0)->ChildAt(index_in_backview);
}

ScratchHome::ScratchHome() {
    // mkdtemp overwrites the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/swatchwell-app-XXXXXX";
    root_ = ::mkdtemp(pattern);
    for (const char* sub : {"home", "config", "data", "app"})
        std::filesystem::create_directories(root_ / sub);
    ::setenv("HOME", (root_ / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
    ::setenv("XDG_DATA_DIRS", (root_ / "data").c_str(), 1);
}

ScratchHome::~ScratchHome() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::filesystem::path ScratchHome::settings_file() const {
    return root_ / "config" / "Tincel_settings";
}

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

std::string settings_bytes(float x, float y, rgb_color c) {
    // x lies at offset 0, y at 4 and the colour at 8, in the machine's own byte order: 30.0f
    // becomes 00 00 F0 41 on a little-endian one.
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    std::memcpy(bytes.data() + 8, &c, 4);
    return bytes;
}
