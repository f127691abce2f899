// SPDX-License-Identifier: MIT
#pragma once

// The headless display's screen and scale set for the life of the object,
// then put back: the display is the process's, shared by every test in it.

#include "platform/headless/headless_display.h"
#include "tests/support/test_screens.h"

class ScopedScreen {
public:
    // The screen in units; the display gets it in pixels.
    ScopedScreen(int32 scale, ScreenUnits screen) : old_(headless_display().screen()) {
        headless_display().set_screen({screen.width * scale, screen.height * scale, scale});
    }
    explicit ScopedScreen(const ScaleAndScreen& chosen)
        : ScopedScreen(std::get<0>(chosen), std::get<1>(chosen)) {}
    ~ScopedScreen() { headless_display().set_screen(old_); }
    ScopedScreen(const ScopedScreen&) = delete;
    ScopedScreen& operator=(const ScopedScreen&) = delete;

private:
    HeadlessScreen old_;
};
