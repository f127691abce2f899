// SPDX-License-Identifier: MIT
#include "tests/support/app_runner.h"

#include "app/app_path.h"
#include "app/huemar_application.h"
#include "app/huemar_window.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/view.h"
#include "platform/storage/background.h"
#include "store/settings.h"

#include <algorithm>
#include <condition_variable>
#include <cstdio>
#include <mutex>

AppRunner::AppRunner(Console console) {
    // A fresh process would start with these.
    settings_reset();
    path2app.clear();
    if (console == Console::capture)
        console_.emplace();
    std::mutex mutex;
    std::condition_variable constructed;
    bool ready = false;
    thread_ = std::thread([&, this] {
        auto* app = new HuemarApplication();
        {
            // Notified under the lock: the waiting constructor may return,
            // and end the condition variable, as soon as the lock is free.
            const std::lock_guard lock(mutex);
            app_ = app;
            ready = true;
            constructed.notify_one();
        }
        app->Run();
        delete app;
    });
    {
        std::unique_lock lock(mutex);
        constructed.wait(lock, [&] { return ready; });
    }
    started_ = headless_display().settle();
    if (!started_)
        std::fprintf(stderr, "the application's first frame did not arrive\n");
}

AppRunner::~AppRunner() {
    close();
}

std::string AppRunner::close() {
    if (closed_)
        return {};
    closed_ = true;
    // The main window's close button, also when an alert is open over it.
    headless_display().aim_at("Swatchwell");
    headless_display().close_window();
    if (thread_.joinable())
        thread_.join();
    // What its saves left running ends with it, as the program's own exit
    // waits for it.
    wait_for_background_work();
    headless_display().aim_at({});
    app_ = nullptr;
    return console_ ? console_->finish() : std::string();
}

std::string AppRunner::take_console() {
    if (!console_)
        return {};
    const std::string all = console_->text();
    const std::string fresh = all.substr(std::min(console_taken_, all.size()));
    console_taken_ = all.size();
    return fresh;
}

HuemarWindow* AppRunner::window() const {
    return app_->MainWindow();
}

void AppRunner::with_window(const std::function<void(HuemarWindow&)>& f) const {
    HuemarWindow* w = window();
    if (!w->Lock())
        return;
    f(*w);
    w->Unlock();
}

BView* AppRunner::view(int index_in_backview) const {
    return window()->ChildAt(0)->ChildAt(index_in_backview);
}
