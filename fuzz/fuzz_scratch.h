#pragma once

// A private directory for one fuzzing process, on tmpfs when there is one so
// that flushes cost nothing; removed at exit.

#include <cstdlib>
#include <filesystem>
#include <string>

inline const std::string& fuzz_scratch_dir() {
    static const std::string dir = [] {
        const char* base = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(base) + "/swatchwell-fuzz-XXXXXX";
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        static const std::string removed = pattern;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(removed, ignored);
        });
        return pattern;
    }();
    return dir;
}
