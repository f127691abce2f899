// SPDX-License-Identifier: MIT
#pragma once

// The scratch home of one fuzzing process, on tmpfs when there is one so
// that flushes cost nothing; removed at exit.

#include "tests/support/scratch_home.h"

#include <filesystem>

inline const ScratchHome& fuzz_home() {
    static const ScratchHome home(std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "");
    return home;
}
