// SPDX-License-Identifier: MIT
#include "tests/support/gtest_run.h"

#include <gtest/gtest.h>

// Turns a passing run with skipped tests into 77; a failing run keeps its own status.
int run_all_tests(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return 77;
    return status;
}
