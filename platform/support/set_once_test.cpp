// SPDX-License-Identifier: MIT
#include "platform/support/bus_module_paths.h"
#include "platform/support/program_name.h"
#include "platform/support/set_once.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(SetOnce, HoldsItsFirstValueOrTheOneSetBeforeAnyRead) {
    SetOnce<std::string> unset("the value", "initial");
    EXPECT_EQ(unset.get(), "initial");
    SetOnce<std::string> once("the value", "initial");
    once.set("set");
    EXPECT_EQ(once.get(), "set");
    // Reading again is allowed; only a set is refused after a read.
    EXPECT_EQ(once.get(), "set");
}

TEST(SetOnceDeathTest, RefusesASecondSetAndASetAfterARead) {
    // The threadsafe style runs the test binary afresh for each death test instead of going on
    // from a bare fork, which matters when other threads may be running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Setting the same value again is refused too, since set() looks at its flag and not at the
    // value.
    EXPECT_DEATH(
        {
            SetOnce<int> value("the value", 0);
            value.set(1);
            value.set(1);
        },
        "^the value set twice: it is set once, before anything reads it\n");
    EXPECT_DEATH(
        {
            SetOnce<int> value("the value", 0);
            (void)value.get();
            value.set(1);
        },
        "^the value set after it was read");
}

// The process's own values: the test's main has set the name, and a thread
// may have read either.
TEST(SetOnceDeathTest, TheProgramsValuesAreSetOnce) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // set() checks for an earlier set before an earlier read, so the message is the same whether
    // or not a thread has read the name.
    EXPECT_DEATH(set_program_name("other"), "^the program's name set twice");
    // The read inside the child makes the refusal certain. The expected message also needs the
    // paths never to have been set in this process, or "set twice" would come first.
    EXPECT_DEATH(
        {
            (void)bus_module_paths();
            set_bus_module_paths({"/nowhere.so"});
        },
        "^the D-Bus module's paths set after it was read");
}

} // namespace
