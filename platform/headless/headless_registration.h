// SPDX-License-Identifier: MIT
#pragma once

// The headless display as programs register it: "headless", used only when
// chosen by name (tests, fuzzers and benchmarks choose it).

#include "platform/app/display_registry.h"

DisplayRegistration headless_display_registration();
