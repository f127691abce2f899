#include "app/app_thread.h"

#include "app/huemar_application.h"

#include <condition_variable>
#include <mutex>

AppThread::AppThread() {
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
    std::unique_lock lock(mutex);
    constructed.wait(lock, [&] { return ready; });
}

AppThread::~AppThread() {
    join();
}

void AppThread::join() {
    if (thread_.joinable())
        thread_.join();
    app_ = nullptr;
}
