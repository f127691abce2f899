// SPDX-License-Identifier: MIT
#include "platform/app/display_registry.h"

#include "platform/support/program_name.h"
#include "platform/support/set_once.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace {

// Never destroyed, as the display they make (display_backend()).
SetOnce<std::vector<DisplayRegistration>>& drivers() {
    static auto* held = new SetOnce<std::vector<DisplayRegistration>>("the displays", {});
    return *held;
}

SetOnce<std::string>& chosen_name() {
    static auto* held = new SetOnce<std::string>("the chosen display", {});
    return *held;
}

std::string names_of(const std::vector<DisplayRegistration>& list) {
    std::string names;
    for (const DisplayRegistration& driver : list)
        names += (names.empty() ? "" : ", ") + driver.name;
    return names.empty() ? "none" : names;
}

// Resolved at the first use, then fixed: the session's name and the display
// made must come from the same registration.
const DisplayRegistration& chosen_driver() {
    static const DisplayRegistration* driver = [] {
        const DisplayChoice choice = choose_display_driver(drivers().get(), chosen_name().get());
        if (choice.driver == nullptr) {
            std::printf("%s: %s\n", program_name(), choice.problem.c_str());
            std::exit(1);
        }
        return choice.driver;
    }();
    return *driver;
}

} // namespace

void set_display_drivers(std::vector<DisplayRegistration> list) {
    drivers().set(std::move(list));
}

void choose_display(std::string name) {
    chosen_name().set(std::move(name));
}

DisplayChoice choose_display_driver(const std::vector<DisplayRegistration>& list,
                                    std::string_view chosen) {
    if (!chosen.empty()) {
        for (const DisplayRegistration& driver : list)
            if (driver.name == chosen)
                return {&driver, {}};
        return {nullptr, "no display called '" + std::string(chosen) +
                             "' (this program has: " + names_of(list) + ")"};
    }
    const DisplayRegistration* fallback = nullptr;
    for (const DisplayRegistration& driver : list) {
        if (driver.present == nullptr)
            continue;
        if (driver.present())
            return {&driver, {}};
        if (fallback == nullptr)
            fallback = &driver;
    }
    if (fallback != nullptr)
        return {fallback, {}};
    return {nullptr, "no display is chosen, and none is there by itself (this program has: " +
                         names_of(list) + ")"};
}

std::string display_session_name() {
    return chosen_driver().session_name();
}

DisplayBackend& display_backend() {
    // Made at first use and never destroyed: a window's thread may still
    // call it while the process ends, and its display thread goes with the
    // process. What that thread reads at exit is never destroyed either
    // (the program's name, the module's paths).
    static DisplayBackend* const backend = chosen_driver().make().release();
    return *backend;
}
