/*
 * Creates a uniquely named directory and deletes it when the object goes; copying is disabled
 * because two owners would remove the same tree.
 */
#pragma once

// A temporary directory for one test, removed with everything in it.

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "swl-XXXXXX").string();
        // mkdtemp fills in the X's in place, so pattern is the real path only after success;
        // otherwise path_ stays empty.
        if (mkdtemp(pattern.data()) != nullptr)
            path_ = pattern;
    }
    ~TempDir() {
        std::error_code ignored;
        if (!path_.empty())
            std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};
