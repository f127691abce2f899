// SPDX-License-Identifier: MIT
// Runs every in-process benchmark under throwaway user directories.

#include "bench/bench_support.h"
#include "platform/support/bus_module_paths.h"
#include "tests/support/test_process.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <system_error>

int main(int argc, char** argv) {
    start_test_process();
    bench_home();
    // The child run leaves before Initialize: ReportUnrecognizedArguments would reject its flag
    // and end it with status 1.
    if (argc == 3 && std::strcmp(argv[1], "--first-save") == 0)
        return first_save_child(argv[2]);
    // Only used when AT_SPI_BUS_ADDRESS names a bus.
    std::vector<std::string> modules;
    std::error_code error;
    // Given an error_code, a failed read throws nothing, and the list then holds just the path set
    // at build time.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        modules.push_back((self.parent_path() / SWATCHWELL_BENCH_BUS_MODULE_FILE).string());
    modules.emplace_back(SWATCHWELL_BENCH_BUS_MODULE);
    set_bus_module_paths(std::move(modules));
    benchmark::Initialize(&argc, argv);
    // Initialize has taken its own flags out of argv, so anything left is unknown. No benchmark
    // has run yet, so there is no application to close.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    close_bench_app();
    benchmark::Shutdown();
    return 0;
}
