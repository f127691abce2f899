// SPDX-License-Identifier: MIT
#pragma once

// A file system path as text, of any length. Paths are kept as given:
// relative paths stay relative unless normalisation is asked for.
// Trailing slashes are dropped ("/a/b/" is "/a/b"; "/" stays "/").

#include "platform/support/support.h"

#include <string>

class BPath {
public:
    BPath() = default;
    explicit BPath(const char* path) { SetTo(path); }

    // path joined with leaf, when given. leaf must be relative. With
    // normalize, the result is made absolute (against the current directory)
    // and "." and ".." components and repeated slashes are resolved in the
    // text; links are not resolved, so the entry need not exist.
    status_t SetTo(const char* path, const char* leaf = nullptr, bool normalize = false);
    // Adds one or more relative components; a null or empty leaf is a no-op.
    status_t Append(const char* leaf);
    // The path without its last component; "." for a lone relative name.
    // B_ENTRY_NOT_FOUND for "/".
    status_t GetParent(BPath* parent) const;
    void Unset();

    // nullptr while not initialised.
    const char* Path() const { return status_ == B_OK ? path_.c_str() : nullptr; }
    // The last component; nullptr while not initialised.
    const char* Leaf() const;
    status_t InitCheck() const { return status_; }

    bool operator==(const BPath& other) const {
        return status_ == other.status_ && path_ == other.path_;
    }

private:
    std::string path_;
    status_t status_ = B_NO_INIT;
};
