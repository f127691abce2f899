// SPDX-License-Identifier: MIT
#pragma once

// A file system node and its typed attributes.
//
// An attribute "name" is the extended attribute "user.name"; its value is
// the 4-byte type code, big-endian, then exactly the attribute's bytes. The
// node is named by path and never opened, so FIFOs, devices and directories
// cannot block; a link is the link itself (Linux refuses user attributes on
// links, which then shows as an error status).

#include "platform/storage/entry.h"
#include "platform/support/support.h"

#include <string>

class BNode {
public:
    BNode() = default;
    explicit BNode(const char* path) { SetTo(path); }
    explicit BNode(const entry_ref* ref) { SetTo(ref); }

    // Valid when something exists at the path (lstat succeeds).
    status_t SetTo(const char* path);
    status_t SetTo(const entry_ref* ref);
    void Unset();
    status_t InitCheck() const { return status_; }

    // Copies up to length bytes of the attribute's value from offset on and
    // returns how many, or a negative status: B_ENTRY_NOT_FOUND when there is
    // no such attribute, B_BAD_TYPE when its type is not `type` (B_ANY_TYPE
    // matches any), B_BAD_DATA when the stored value has no type code. A
    // status that is not negative is reported as B_ERROR.
    ssize_t ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                     size_t length) const;
    // Writes length bytes at offset and returns length or a negative status.
    // At offset 0 the value is replaced; further on, earlier bytes are kept
    // (zero-filled if the value was shorter) and so are later ones.
    ssize_t WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                      size_t length);
    status_t RemoveAttr(const char* name);

    // The path the node was set to; empty while not initialised.
    const std::string& node_path() const { return path_; }

private:
    std::string path_;
    status_t status_ = B_NO_INIT;
};
