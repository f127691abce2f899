// SPDX-License-Identifier: MIT
#pragma once

// What a test, fuzzer or benchmark process sets before anything else, as
// the program's main does: the program's name as the application gives it,
// and the headless display, whatever display the machine has. Once a
// process.
void start_test_process();
