// SPDX-License-Identifier: MIT
#include "tests/support/test_process.h"

#include "platform/app/display_registry.h"
#include "platform/headless/headless_registration.h"
#include "platform/support/program_name.h"
#include "resources/identity.h"

// Names the program, then registers the headless driver as the sole display before choosing it by
// name.
void start_test_process() {
    set_program_name(app_program_name);
    set_display_drivers({headless_display_registration()});
    choose_display("headless");
}
