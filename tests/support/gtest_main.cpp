// SPDX-License-Identifier: MIT
// GoogleTest's main for every test binary, except that a run in which a test
// skipped (and none failed) exits 77: CTest then reports the binary as
// skipped (SKIP_RETURN_CODE) instead of passed, so a skip always shows.

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    const int status = RUN_ALL_TESTS();
    if (status == 0 && testing::UnitTest::GetInstance()->skipped_test_count() > 0)
        return 77;
    return status;
}
