#pragma once

// Shared set-up for the in-process benchmarks: throwaway user directories and
// a console that stays quiet while a benchmark runs.

#include <filesystem>

// Throwaway HOME and XDG directories for the whole benchmark process, set in
// the environment before any code reads them; removed at exit.
class BenchHome {
public:
    BenchHome();
    ~BenchHome();
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path app_dir() const { return root_ / "app"; }

private:
    std::filesystem::path root_;
};

// The process's BenchHome, made at first use; main() asks for it before
// anything reads the environment.
const BenchHome& bench_home();

// Sends standard output to /dev/null for its lifetime. The code under test
// prints diagnostic lines; the benchmark library reports only between
// benchmark functions, so a scope inside one never hides a result.
class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;
};
