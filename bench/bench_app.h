#pragma once

// The real application on the headless display, started once for the whole
// benchmark process (it keeps process-wide state, so one run at a time).

#include <memory>

class AppThread;

class BenchApp {
public:
    // Starts the application on its own thread and waits for its first frame.
    BenchApp();
    // Closes the window as the user would and waits for the loop to end.
    ~BenchApp();
    BenchApp(const BenchApp&) = delete;
    BenchApp& operator=(const BenchApp&) = delete;

    bool started() const { return started_; }

private:
    std::unique_ptr<AppThread> thread_;
    bool started_ = false;
};

// The running application, started at first use.
BenchApp& bench_app();
// Ends it, if it was started; main() calls this before the process exits.
void close_bench_app();
