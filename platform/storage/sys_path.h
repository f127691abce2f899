// SPDX-License-Identifier: MIT
#pragma once

// A path of any length in a form the kernel accepts for one call. Linux
// refuses path arguments of PATH_MAX bytes or more, so a longer path is
// reached by opening its directory step by step and naming the leaf through
// /proc/self/fd. The leaf itself is never opened or followed.

#include "platform/support/fd.h"

#include <string>

class SysPath {
public:
    explicit SysPath(const std::string& path);
    SysPath(const SysPath&) = delete;
    SysPath& operator=(const SysPath&) = delete;

    // nullptr when the directory of a long path could not be opened; errno
    // is then in error().
    const char* c_str() const { return ok_ ? text_.c_str() : nullptr; }
    int error() const { return error_; }

private:
    std::string text_;
    UniqueFd dir_; // the long path's directory, named in text_
    int error_ = 0;
    bool ok_ = true;
};
