// SPDX-License-Identifier: MIT
#pragma once

// Which display a program uses, chosen when it starts. Each backend gives
// one registration (its name, how to make it, its session's name); the
// program hands the registrations of the backends it links to
// set_display_drivers() before the display is first used. Then:
//
//   1. the one chosen by name (choose_display(): tests, fuzzers and
//      benchmarks name the headless display, the program what its user
//      asks for);
//   2. else the first display present by itself (X11: DISPLAY is set);
//   3. else the first that can be present, whose opening then says why
//      there is no display.
//
// A name that no linked display has, or a program with none to use, ends
// the start with a line saying so, as a missing display does.

#include "platform/app/display_backend.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct DisplayRegistration {
    std::string name;
    // Whether the display is there to use when none is named; nullptr: it is
    // used only by name.
    bool (*present)() = nullptr;
    std::unique_ptr<DisplayBackend> (*make)() = nullptr;
    // Read without connecting (display_session_name()).
    std::string (*session_name)() = nullptr;
};

// Once, before the display is first used (display_backend(),
// display_session_name()); first tried first.
void set_display_drivers(std::vector<DisplayRegistration> drivers);
// The display to use by name; an empty name chooses none. Once, before the
// display is first used.
void choose_display(std::string name);

// The rule above, over drivers, with chosen as choose_display()'s name
// (empty: none): the registration to use, or nullptr and the line to print.
struct DisplayChoice {
    const DisplayRegistration* driver = nullptr;
    std::string problem;
};
DisplayChoice choose_display_driver(const std::vector<DisplayRegistration>& drivers,
                                    std::string_view chosen);
