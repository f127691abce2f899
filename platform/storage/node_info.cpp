// SPDX-License-Identifier: MIT
#include "platform/storage/node_info.h"

#include "platform/storage/mime_type.h"
#include "platform/storage/xattr.h"

#include <cstring>

namespace {

// Keeps a file's MIME type and icons in attributes of a BNode. SetTo borrows the node, which must
// outlive its use here, and the other methods work only after it succeeded. The type is stored
// twice, as the typed attribute that GetType reads and as a plain extended attribute.
constexpr const char* type_attribute = "BEOS:TYPE";

} // namespace

status_t BNodeInfo::SetTo(BNode* node) {
    // Cleared first, so a failed call does not keep the earlier node.
    node_ = nullptr;
    if (node == nullptr)
        return status_ = B_BAD_VALUE;
    if (node->InitCheck() != B_OK)
        return status_ = node->InitCheck();
    node_ = node;
    return status_ = B_OK;
}

status_t BNodeInfo::SetType(const char* mime) {
    if (status_ != B_OK)
        return status_;
    if (mime == nullptr || *mime == '\0' || std::strlen(mime) >= B_MIME_TYPE_LENGTH)
        return B_BAD_VALUE;
    const size_t length = std::strlen(mime);
    // The terminating null is stored too: "text/plain" takes 11 bytes. The length check above
    // keeps the total within B_MIME_TYPE_LENGTH, the size GetType reads.
    const ssize_t written =
        node_->WriteAttr(type_attribute, B_MIME_STRING_TYPE, 0, mime, length + 1);
    if (written < 0)
        return static_cast<status_t>(written);
    // Set directly, because WriteAttr would put a type code in front. If this fails, the typed
    // attribute has already been written.
    return xattr_set(node_->node_path(), "user.mime_type", mime, length);
}

status_t BNodeInfo::GetType(char* out) const {
    if (status_ != B_OK)
        return status_;
    if (out == nullptr)
        return B_BAD_VALUE;
    const ssize_t got =
        node_->ReadAttr(type_attribute, B_MIME_STRING_TYPE, 0, out, B_MIME_TYPE_LENGTH);
    if (got < 0)
        return static_cast<status_t>(got);
    if (got == 0)
        return B_ENTRY_NOT_FOUND;
    // The stored value may lack its null. One is put behind the bytes read, or over the last of
    // them when the buffer is full.
    out[got == ssize_t(B_MIME_TYPE_LENGTH) ? B_MIME_TYPE_LENGTH - 1 : size_t(got)] = '\0';
    return B_OK;
}

status_t BNodeInfo::SetIcon(const BBitmap* icon, icon_size which) {
    if (status_ != B_OK)
        return status_;
    const char* name = nullptr;
    type_code type = 0;
    switch (which) {
    case B_LARGE_ICON:
        name = "BEOS:L:STD_ICON";
        type = B_LARGE_ICON_TYPE;
        break;
    case B_MINI_ICON:
        name = "BEOS:M:STD_ICON";
        type = B_MINI_ICON_TYPE;
        break;
    default:
        return B_BAD_VALUE;
    }
    // A null icon removes the stored one, and having none to remove counts as success.
    if (icon == nullptr) {
        const status_t status = node_->RemoveAttr(name);
        return status == B_ENTRY_NOT_FOUND ? B_OK : status;
    }
    const int32 side = which;
    const BRect bounds = icon->Bounds();
    // Width() is one less than the number of columns, so a side of 32 needs 31. The length check
    // demands one byte per pixel without row padding, 1024 bytes for that side.
    if (icon->ColorSpace() != B_CMAP8 || bounds.Width() + 1 != float(side) ||
        bounds.Height() + 1 != float(side) || icon->BitsLength() != side * side)
        return B_BAD_VALUE;
    const ssize_t written =
        node_->WriteAttr(name, type, 0, icon->Bits(), static_cast<size_t>(side * side));
    return written < 0 ? static_cast<status_t>(written) : B_OK;
}
