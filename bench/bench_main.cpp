// SPDX-License-Identifier: MIT
// Runs every in-process benchmark under throwaway user directories.

#include "bench/bench_support.h"
#include "tests/support/test_process.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    start_test_process();
    bench_home();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    close_bench_app();
    benchmark::Shutdown();
    return 0;
}
