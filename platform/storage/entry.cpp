// SPDX-License-Identifier: MIT
#include "platform/storage/entry.h"

#include "platform/storage/sys_path.h"

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using CString = std::unique_ptr<char, decltype(&free)>;

// Turns a path into an absolute one with its directory resolved, and keeps it together with a
// status. SetTo() sends either the whole path or just the parent through resolved(), which reports
// failure through its status argument and returns an empty string. GetPath(), GetRef() and
// Exists() use the stored path only while the status is B_OK.
std::string resolved(const std::string& path, status_t* status) {
    const SysPath sys(path);
    if (sys.c_str() == nullptr) {
        *status = status_from_errno(sys.error());
        return {};
    }
    CString real(realpath(sys.c_str(), nullptr), &free);
    if (real) {
        *status = B_OK;
        return real.get();
    }
    if (errno != ENAMETOOLONG) {
        *status = status_from_errno(errno);
        return {};
    }
    // Too long to resolve in one piece: keep the text, made absolute.
    struct stat info {};
    if (stat(sys.c_str(), &info) != 0) {
        *status = status_from_errno(errno);
        return {};
    }
    BPath absolute;
    *status = absolute.SetTo(path.c_str(), nullptr, true);
    return *status == B_OK ? absolute.Path() : std::string();
}

} // namespace

status_t BEntry::SetTo(const entry_ref* ref, bool traverse) {
    if (ref == nullptr) {
        Unset();
        return status_ = B_BAD_VALUE;
    }
    return SetTo(ref->path.c_str(), traverse);
}

status_t BEntry::SetTo(const char* path, bool traverse) {
    Unset();
    if (path == nullptr || *path == '\0')
        return status_ = B_BAD_VALUE;
    BPath text;
    if (const status_t status = text.SetTo(path); status != B_OK)
        return status_ = status;
    const std::string leaf = text.Leaf();
    status_t status = B_OK;
    // These leaves name no entry of their own: "/a/b/.." is a directory elsewhere in the tree, so
    // the whole path must be resolved.
    if (traverse || leaf.empty() || leaf == "." || leaf == "..") {
        path_ = resolved(text.Path(), &status);
        return status_ = status;
    }
    BPath parent;
    if (text.GetParent(&parent) != B_OK)
        return status_ = B_ENTRY_NOT_FOUND;
    // Only the parent is resolved, so a leaf that is a link keeps its own name.
    const std::string directory = resolved(parent.Path(), &status);
    if (status != B_OK)
        return status_ = status;
    const SysPath sys(directory);
    struct stat info {};
    // A regular file resolves just as well as a directory, so "file/x" is turned down here.
    if (sys.c_str() == nullptr || stat(sys.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
        return status_ = B_ENTRY_NOT_FOUND;
    // Under the root a plain join would give "//leaf".
    path_ = directory == "/" ? "/" + leaf : directory + "/" + leaf;
    return status_ = B_OK;
}

void BEntry::Unset() {
    path_.clear();
    status_ = B_NO_INIT;
}

status_t BEntry::GetPath(BPath* path) const {
    if (path == nullptr)
        return B_BAD_VALUE;
    if (status_ != B_OK)
        return status_;
    return path->SetTo(path_.c_str());
}

status_t BEntry::GetRef(entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    if (status_ != B_OK)
        return status_;
    ref->path = path_;
    return B_OK;
}

bool BEntry::Exists() const {
    if (status_ != B_OK)
        return false;
    const SysPath sys(path_);
    struct stat info {};
    // lstat makes a dangling link count as existing.
    return sys.c_str() != nullptr && lstat(sys.c_str(), &info) == 0;
}
