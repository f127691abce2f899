// SPDX-License-Identifier: MIT
#include "platform/storage/node.h"

#include "platform/storage/sys_path.h"
#include "platform/storage/xattr.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <vector>

namespace {

// Stores typed attributes as extended attributes, each value being a type code of this many bytes
// followed by the data. SetTo checks that the path exists and remembers it; nothing stays open, so
// every attribute call goes back to the path and needs a SetTo that succeeded. Offsets given by
// callers count from behind the type code. Values are fetched and stored whole, so a write in the
// middle is a read, a change in memory and a write of everything.
constexpr size_t code_size = 4;

// Byte counts and errors share the result, so an error must be negative
// whatever its code.
ssize_t failure(status_t status) {
    return status < 0 ? status : B_ERROR;
}

std::string attribute_name(const char* name) {
    return std::string("user.") + name;
}

bool valid_name(const char* name) {
    return name != nullptr && *name != '\0';
}

// The value must hold at least code_size bytes; callers check that first. The first byte is the
// most significant: 01 02 03 04 gives 0x01020304.
type_code stored_type(const std::vector<uint8>& value) {
    return (type_code{value[0]} << 24) | (type_code{value[1]} << 16) | (type_code{value[2]} << 8) |
           type_code{value[3]};
}

} // namespace

status_t BNode::SetTo(const char* path) {
    // The former node is dropped before the checks, so after a failure node_path() is empty.
    Unset();
    if (path == nullptr || *path == '\0')
        return status_ = B_BAD_VALUE;
    const std::string text = path;
    const SysPath sys(text);
    struct stat info {};
    if (sys.c_str() == nullptr)
        return status_ = status_from_errno(sys.error());
    // lstat looks at a link itself, so a link whose target is missing is still a valid node.
    if (lstat(sys.c_str(), &info) != 0)
        return status_ = status_from_errno(errno);
    path_ = text;
    return status_ = B_OK;
}

status_t BNode::SetTo(const entry_ref* ref) {
    if (ref == nullptr) {
        Unset();
        return status_ = B_BAD_VALUE;
    }
    return SetTo(ref->path.c_str());
}

void BNode::Unset() {
    path_.clear();
    status_ = B_NO_INIT;
}

ssize_t BNode::ReadAttr(const char* name, type_code type, off_t offset, void* buffer,
                        size_t length) const {
    if (status_ != B_OK)
        return failure(status_);
    if (!valid_name(name) || offset < 0 || (buffer == nullptr && length > 0))
        return failure(B_BAD_VALUE);
    std::vector<uint8> value;
    if (const status_t status = xattr_get(path_, attribute_name(name), &value); status != B_OK)
        return failure(status);
    if (value.size() < code_size)
        return failure(B_BAD_DATA);
    if (type != B_ANY_TYPE && stored_type(value) != type)
        return failure(B_BAD_TYPE);
    const size_t data_size = value.size() - code_size;
    // An offset past the end is clamped and reads 0 bytes instead of failing. With 6 bytes of
    // data, offset 4 and length 8 copy 2 bytes, and offset 9 becomes 6 and copies none.
    const size_t start = std::min(static_cast<size_t>(offset), data_size);
    const size_t count = std::min(length, data_size - start);
    // A null buffer is allowed with length 0 and must not reach memcpy.
    if (count > 0)
        std::memcpy(buffer, value.data() + code_size + start, count);
    return static_cast<ssize_t>(count);
}

ssize_t BNode::WriteAttr(const char* name, type_code type, off_t offset, const void* buffer,
                         size_t length) {
    if (status_ != B_OK)
        return failure(status_);
    if (!valid_name(name) || offset < 0 || (buffer == nullptr && length > 0))
        return failure(B_BAD_VALUE);
    const std::string full_name = attribute_name(name);
    const size_t start = static_cast<size_t>(offset);
    std::vector<uint8> value;
    // At offset 0 the old value is not fetched, which is why a shorter write leaves nothing of a
    // longer one.
    if (start > 0) {
        const status_t status = xattr_get(path_, full_name, &value);
        // A missing attribute is no error here: the value starts out empty and the gap before the
        // offset is filled with zeros.
        if (status != B_OK && status != B_ENTRY_NOT_FOUND)
            return failure(status);
        if (value.size() < code_size)
            value.clear();
    }
    // Never shrinks a value that was fetched. With 10 bytes of data (14 stored), 3 bytes at offset
    // 2 keep the size at 14; at offset 12 it grows to 19, and data bytes 10 and 11 become zero.
    value.resize(std::max(value.size(), code_size + start + length));
    // The code is written every time, so a partial write with another type changes the type of the
    // whole attribute.
    value[0] = uint8(type >> 24);
    value[1] = uint8(type >> 16);
    value[2] = uint8(type >> 8);
    value[3] = uint8(type);
    if (length > 0)
        std::memcpy(value.data() + code_size + start, buffer, length);
    if (const status_t status = xattr_set(path_, full_name, value.data(), value.size());
        status != B_OK)
        return failure(status);
    return static_cast<ssize_t>(length);
}

status_t BNode::RemoveAttr(const char* name) {
    if (status_ != B_OK)
        return status_;
    if (!valid_name(name))
        return B_BAD_VALUE;
    return xattr_remove(path_, attribute_name(name));
}
