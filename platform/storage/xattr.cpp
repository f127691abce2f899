// SPDX-License-Identifier: MIT
#include "platform/storage/xattr.h"

#include "platform/storage/sys_path.h"

#include <cerrno>
#include <sys/xattr.h>

// Reads, sets and removes attributes by path, turning errno into a status. Each call first passes
// its path through SysPath, which has to live until the last system call because it may hold the
// directory open. The value is resized before it is read, so its contents count only when the
// status is B_OK.
status_t xattr_get(const std::string& path, const std::string& name, std::vector<uint8>* value) {
    const SysPath sys(path);
    if (sys.c_str() == nullptr)
        return status_from_errno(sys.error());
    // The value may grow between the size query and the read: retry then.
    for (int attempt = 0; attempt < 8; ++attempt) {
        const ssize_t size = lgetxattr(sys.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return status_from_errno(errno);
        value->resize(static_cast<size_t>(size));
        const ssize_t got = lgetxattr(sys.c_str(), name.c_str(), value->data(), value->size());
        if (got >= 0) {
            // The value may also have shrunk since the size query, so the surplus is cut off.
            value->resize(static_cast<size_t>(got));
            return B_OK;
        }
        if (errno != ERANGE)
            return status_from_errno(errno);
    }
    // The value outgrew its buffer in all eight attempts.
    return B_BUSY;
}

status_t xattr_set(const std::string& path, const std::string& name, const void* value,
                   size_t length) {
    const SysPath sys(path);
    if (sys.c_str() == nullptr)
        return status_from_errno(sys.error());
    // Flags of 0 create the attribute or replace an existing one.
    if (lsetxattr(sys.c_str(), name.c_str(), value, length, 0) != 0)
        return status_from_errno(errno);
    return B_OK;
}

status_t xattr_remove(const std::string& path, const std::string& name) {
    const SysPath sys(path);
    if (sys.c_str() == nullptr)
        return status_from_errno(sys.error());
    // Removing an attribute that does not exist is an error here too, not a silent success.
    if (lremovexattr(sys.c_str(), name.c_str()) != 0)
        return status_from_errno(errno);
    return B_OK;
}
