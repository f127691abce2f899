// SPDX-License-Identifier: MIT
#pragma once

// Throwaway directories for tests, fuzzers and benchmarks: a plain scratch
// directory, and a scratch home that stands in for the user's home, settings,
// data and runtime directories while it lives.

#include "platform/support/scoped_env.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// A fresh directory (mkdtemp) under base, the temporary directory when base
// is empty; removed with everything in it. When it cannot be made the
// process prints why and aborts: nothing after could be trusted.
class ScratchDir {
public:
    explicit ScratchDir(const std::filesystem::path& base = {});
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A scratch directory with home/, config/, data/, state/, sysdata/, app/
// and runtime/ (mode 0700), named by HOME, XDG_CONFIG_HOME, XDG_DATA_HOME,
// XDG_STATE_HOME, XDG_DATA_DIRS and XDG_RUNTIME_DIR until it goes; then the
// environment is as it was.
class ScratchHome {
public:
    explicit ScratchHome(const std::filesystem::path& base = {});
    ~ScratchHome();
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }
    // Where the application keeps its settings, and its application folder.
    std::filesystem::path settings_file() const { return root_ / "config" / "Tincel_settings"; }
    std::filesystem::path app_dir() const { return root_ / "app"; }
    // The recent colours and the user's copy formats.
    std::filesystem::path recent_file() const { return root_ / "state" / "swatchwell" / "recent"; }
    std::filesystem::path copy_formats_file() const {
        return root_ / "config" / "swatchwell" / "copy-formats";
    }

private:
    ScratchDir dir_;
    std::filesystem::path root_;
    std::vector<std::unique_ptr<ScopedEnv>> env_;
};
