// SPDX-License-Identifier: MIT
#pragma once

// Shared set-up for the in-process benchmarks: throwaway user directories
// and the application, each made once for the whole process.

#include "tests/support/app_runner.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stdout_capture.h"

// The process's scratch home, made at first use; main() asks for it before
// anything reads the environment.
const ScratchHome& bench_home();

// The running application on the headless display, started at first use
// (its start-up lines kept off the console).
AppRunner& bench_app();
// Ends it, if it was started; main() calls this before the process exits.
void close_bench_app();

// Standard output kept quiet for a scope: the code under test prints
// diagnostic lines; the benchmark library reports only between benchmark
// functions, so a scope inside one never hides a result.
class QuietStdout {
public:
    QuietStdout() : capture_(StdoutCapture::Keep::nothing) {}

private:
    StdoutCapture capture_;
};

// The first save of a process and the saves after it into dir, timed; the
// benchmark runs the program again as `--first-save DIR` for this. Prints
// the nanoseconds of the first, the second and a later save.
int first_save_child(const char* dir);
