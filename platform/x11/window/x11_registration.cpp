// SPDX-License-Identifier: MIT
#include "platform/x11/window/x11_registration.h"

#include "platform/display/display_core.h"
#include "platform/x11/window/x11_display.h"

#include <cstdlib>

namespace {

// Whether the server answers is found by opening it: a server that does
// not is reported by the opening, and no other display is there by itself.
bool display_named() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr && *display != '\0';
}

std::unique_ptr<DisplayBackend> make() {
    return std::make_unique<DisplayCore>(std::make_unique<X11Display>());
}

// Read without connecting: a start that only hands its files over never
// touches the display.
std::string session_name() {
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

} // namespace

DisplayRegistration x11_display_registration() {
    return {"x11", &display_named, &make, &session_name};
}
