// SPDX-License-Identifier: MIT
#include "platform/headless/headless_registration.h"

#include "platform/headless/headless_display.h"

#include <unistd.h>

namespace {

std::unique_ptr<DisplayBackend> make() {
    return std::make_unique<HeadlessDisplay>();
}

// One session a process: instances of parallel tests never meet.
std::string session_name() {
    return "headless-" + std::to_string(::getpid());
}

} // namespace

DisplayRegistration headless_display_registration() {
    return {"headless", nullptr, &make, &session_name};
}
