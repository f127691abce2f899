// SPDX-License-Identifier: MIT
#pragma once

// Every test of the binary, as GoogleTest runs them, except that a run in
// which a test skipped (and none failed) returns 77: CTest then reports the
// binary as skipped (SKIP_RETURN_CODE) instead of passed, so a skip always
// shows.
int run_all_tests(int argc, char** argv);
