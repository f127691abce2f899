// SPDX-License-Identifier: MIT
#pragma once

// The real application on the headless display, as tests, fuzzers and
// benchmarks drive it: constructed (start-up, window, first frame) and run on
// a thread of its own, which acts as the application thread. It keeps
// process-wide state, so one runs at a time; each starts as a fresh process
// would.

#include "app/huemar_application.h"
#include "app/huemar_window.h"
#include "tests/support/stdout_capture.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

class BView;

class AppRunner {
public:
    enum class Console { capture, keep };

    // Returns once the window has shown its first frame (see started()).
    // With Console::capture, standard output from here to close() is kept
    // for close() to return.
    explicit AppRunner(Console console = Console::capture);
    ~AppRunner();
    AppRunner(const AppRunner&) = delete;
    AppRunner& operator=(const AppRunner&) = delete;

    // Whether the first frame arrived.
    bool started() const { return started_; }

    // Closes the window as the user would and waits for the application's
    // loop to end and the application to be deleted; returns what the run
    // printed.
    std::string close();

    // With Console::capture: what the run printed since the last call (or
    // since the start).
    std::string take_console();

    // Valid until close().
    HuemarApplication* app() const { return app_; }
    HuemarWindow* window() const;
    // Runs f with the window locked (views may only be read that way).
    void with_window(const std::function<void(HuemarWindow&)>& f) const;
    BView* view(int index_in_backview) const; // 0 askView ... 6 dBut

private:
    std::optional<StdoutCapture> console_;
    std::size_t console_taken_ = 0;
    HuemarApplication* app_ = nullptr;
    std::thread thread_;
    bool started_ = false;
    bool closed_ = false;
};
