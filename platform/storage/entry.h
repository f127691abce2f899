// SPDX-License-Identifier: MIT
#pragma once

// Entries: names in a directory. An entry_ref is just the entry's path.
//
// A BEntry is valid when the directory that would hold it exists, whether
// or not the leaf itself does (Exists() tells). Its path is absolute, with
// the directory resolved; without traverse the leaf is kept as it is,
// so a link is the link itself. With traverse a link is followed to its
// final target, which must exist.

#include "platform/storage/path.h"
#include "platform/support/support.h"

#include <string>

struct entry_ref {
    std::string path;

    entry_ref() = default;
    explicit entry_ref(std::string p) : path(std::move(p)) {}
    explicit entry_ref(const char* p) : path(p != nullptr ? p : "") {}

    bool operator==(const entry_ref&) const = default;
};

class BEntry {
public:
    BEntry() = default;
    explicit BEntry(const entry_ref* ref, bool traverse = false) { SetTo(ref, traverse); }
    explicit BEntry(const char* path, bool traverse = false) { SetTo(path, traverse); }

    status_t SetTo(const entry_ref* ref, bool traverse = false);
    status_t SetTo(const char* path, bool traverse = false);
    void Unset();
    status_t InitCheck() const { return status_; }

    status_t GetPath(BPath* path) const;
    status_t GetRef(entry_ref* ref) const;
    bool Exists() const;

private:
    std::string path_;
    status_t status_ = B_NO_INIT;
};
