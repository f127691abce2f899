// SPDX-License-Identifier: MIT
#include "platform/support/support.h"

#include <cerrno>

// Folds errno values into a smaller set of statuses: several errors share one result, ENODATA
// counts as a missing entry like ENOENT, and any value not listed becomes B_IO_ERROR.
status_t status_from_errno(int error) {
    switch (error) {
    case 0:
        return B_OK;
    case ENOENT:
    case ENOTDIR:
        return B_ENTRY_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
        return B_PERMISSION_DENIED;
    case ENOMEM:
        return B_NO_MEMORY;
    case ENOTSUP:
        return B_NOT_SUPPORTED;
    case ENODATA:
        return B_ENTRY_NOT_FOUND;
    case EINVAL:
    case ENAMETOOLONG:
        return B_BAD_VALUE;
    case EBUSY:
        return B_BUSY;
    default:
        return B_IO_ERROR;
    }
}
