// SPDX-License-Identifier: MIT
#include "tests/support/scratch_home.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Makes a uniquely named directory and, on top of it, a set of subdirectories that environment
// variables point to. ScratchHome builds its ScratchDir first and sets the variables last, so they
// name directories that are already there. Teardown runs the other way, and the tree is deleted by
// ScratchDir's destructor.
ScratchDir::ScratchDir(const std::filesystem::path& base) {
    std::error_code error;
    const std::filesystem::path parent =
        base.empty() ? std::filesystem::temp_directory_path(error) : base;
    // mkdtemp replaces the X's in place, so this must be a writable string; afterwards it holds
    // the real name.
    std::string pattern = (parent / "swatchwell-XXXXXX").string();
    if (error || mkdtemp(pattern.data()) == nullptr) {
        std::printf("cannot make a scratch directory under %s: %s\n", parent.c_str(),
                    std::strerror(errno));
        std::fflush(stdout);
        std::abort();
    }
    path_ = pattern;
}

ScratchDir::~ScratchDir() {
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

ScratchHome::ScratchHome(const std::filesystem::path& base) : dir_(base), root_(dir_.path()) {
    for (const char* sub : {"home", "config", "data", "state", "sysdata", "app", "runtime"})
        std::filesystem::create_directory(root_ / sub);
    // The XDG rules want the runtime directory open to its owner alone.
    std::filesystem::permissions(root_ / "runtime", std::filesystem::perms::owner_all);
    const std::pair<const char*, const char*> names[] = {{"HOME", "home"},
                                                         {"XDG_CONFIG_HOME", "config"},
                                                         {"XDG_DATA_HOME", "data"},
                                                         {"XDG_STATE_HOME", "state"},
                                                         {"XDG_DATA_DIRS", "sysdata"},
                                                         {"XDG_RUNTIME_DIR", "runtime"}};
    for (const auto& [name, sub] : names)
        env_.push_back(std::make_unique<ScopedEnv>(name, (root_ / sub).c_str()));
}

ScratchHome::~ScratchHome() {
    // The environment first, in reverse, while the directory still exists.
    while (!env_.empty())
        env_.pop_back();
}
