// SPDX-License-Identifier: MIT
// Runs every in-process benchmark under throwaway user directories.

#include "bench/bench_support.h"

#include <benchmark/benchmark.h>
#include <cstring>

int main(int argc, char** argv) {
    bench_home();
    if (argc == 3 && std::strcmp(argv[1], "--first-save") == 0)
        return first_save_child(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    close_bench_app();
    benchmark::Shutdown();
    return 0;
}
