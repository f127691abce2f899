// SPDX-License-Identifier: MIT
#pragma once

// A node's file type and icons, kept in its attributes:
//   "BEOS:TYPE"       'MIMS'  the type text and its terminating zero,
//                             also "user.mime_type" with the bare text;
//   "BEOS:L:STD_ICON" 'ICON'  32 x 32 palette indices, 1024 bytes;
//   "BEOS:M:STD_ICON" 'MICN'  16 x 16 palette indices, 256 bytes.

#include "platform/screen/bitmap.h"
#include "platform/storage/mime_type.h"
#include "platform/storage/node.h"
#include "platform/support/support.h"

enum icon_size { B_LARGE_ICON = 32, B_MINI_ICON = 16 };

class BNodeInfo {
public:
    BNodeInfo() = default;
    explicit BNodeInfo(BNode* node) { SetTo(node); }

    // Valid only on a valid node. The node must outlive this object.
    status_t SetTo(BNode* node);
    status_t InitCheck() const { return status_; }

    status_t SetType(const char* mime);
    // out holds at least B_MIME_TYPE_LENGTH bytes.
    status_t GetType(char* out) const;
    // icon: a B_CMAP8 bitmap of exactly which x which pixels; nullptr removes
    // the icon.
    status_t SetIcon(const BBitmap* icon, icon_size which);

private:
    BNode* node_ = nullptr;
    status_t status_ = B_NO_INIT;
};
