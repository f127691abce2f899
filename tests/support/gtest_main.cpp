// SPDX-License-Identifier: MIT
// The main of every test binary: the process set up as a test's
// (test_process.h), then the tests (gtest_run.h).

#include "tests/support/gtest_run.h"
#include "tests/support/test_process.h"

int main(int argc, char** argv) {
    start_test_process();
    return run_all_tests(argc, argv);
}
