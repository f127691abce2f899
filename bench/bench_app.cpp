#include "bench/bench_app.h"

#include "app/huemar_application.h"
#include "bench/bench_support.h"
#include "platform/headless/headless_display.h"

#include <condition_variable>
#include <mutex>
#include <optional>

namespace {

std::optional<BenchApp> running;

} // namespace

BenchApp::BenchApp() {
    bench_home();
    const QuietStdout quiet;
    std::mutex mutex;
    std::condition_variable constructed;
    bool ready = false;
    thread_ = std::thread([&] {
        auto* app = new HuemarApplication();
        {
            const std::lock_guard lock(mutex);
            ready = true;
        }
        constructed.notify_one();
        app->Run();
        delete app;
    });
    std::unique_lock lock(mutex);
    constructed.wait(lock, [&] { return ready; });
    lock.unlock();
    started_ = headless_display().settle();
}

BenchApp::~BenchApp() {
    const QuietStdout quiet;
    headless_display().close_window();
    thread_.join();
}

BenchApp& bench_app() {
    if (!running)
        running.emplace();
    return *running;
}

void close_bench_app() {
    running.reset();
}
