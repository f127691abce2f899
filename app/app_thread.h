#pragma once

// The application run on a thread of its own, as tests, fuzzers and
// benchmarks drive it on the headless display: construction (start-up,
// window, first frame) and its loop run on that thread, which acts as the
// application thread.

#include <thread>

class HuemarApplication;

class AppThread {
public:
    // Returns once the application object exists and its window is shown.
    AppThread();
    // Waits for the loop to end (the window must have been closed).
    ~AppThread();
    AppThread(const AppThread&) = delete;
    AppThread& operator=(const AppThread&) = delete;

    // Valid until the loop ends.
    HuemarApplication* app() const { return app_; }
    // Waits for the loop to end and the application to be deleted.
    void join();

private:
    HuemarApplication* app_ = nullptr;
    std::thread thread_;
};
