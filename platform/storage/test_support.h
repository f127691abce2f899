#pragma once

// Test helpers: a temporary directory that stands in for the user's home,
// settings and data directories for the life of one test, and small file
// utilities. Header-only, for test binaries.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>
#include <vector>

namespace test_support {

// Sets one environment variable for its lifetime, restoring it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv() {
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
};

// A fresh directory with home/, config/, data/ and sysdata/ named by HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME and XDG_DATA_DIRS; removed afterwards.
class TempHome {
public:
    TempHome() : root_(make_root()) {
        for (const char* dir : {"home", "config", "data", "sysdata"})
            std::filesystem::create_directory(root_ + "/" + dir);
        env_.emplace_back(std::make_unique<ScopedEnv>("HOME", (root_ + "/home").c_str()));
        env_.emplace_back(
            std::make_unique<ScopedEnv>("XDG_CONFIG_HOME", (root_ + "/config").c_str()));
        env_.emplace_back(std::make_unique<ScopedEnv>("XDG_DATA_HOME", (root_ + "/data").c_str()));
        env_.emplace_back(
            std::make_unique<ScopedEnv>("XDG_DATA_DIRS", (root_ + "/sysdata").c_str()));
    }
    ~TempHome() {
        env_.clear();
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    const std::string& root() const { return root_; }
    std::string path(const std::string& relative) const { return root_ + "/" + relative; }

private:
    static std::string make_root() {
        std::string text = std::filesystem::temp_directory_path().string() + "/swatchwell-XXXXXX";
        if (mkdtemp(text.data()) == nullptr)
            std::abort();
        return text;
    }

    std::string root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};

inline std::string read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_file(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// The raw value of an extended attribute, or nullopt when absent.
inline std::optional<std::string> raw_xattr(const std::string& path, const std::string& name) {
    const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    if (lgetxattr(path.c_str(), name.c_str(), value.data(), value.size()) != size)
        return std::nullopt;
    return value;
}

} // namespace test_support
