// SPDX-License-Identifier: MIT
#pragma once

// An off-screen image in memory. Only 8-bit indexed images (one palette
// index a pixel) are supported; rows are padded to a multiple of 4 bytes,
// so 16 and 32 pixel wide images have no padding.

#include "platform/support/geometry.h"
#include "platform/support/support.h"

#include <vector>

enum color_space { B_NO_COLOR_SPACE = 0, B_CMAP8 = 4 };

class BBitmap {
public:
    // bounds' edges are inclusive: (0, 0, 31, 31) is 32 by 32 pixels. An
    // invalid bounds, an unsupported space or an image larger than 16384
    // pixels a side gives an image with no bits (IsValid() false).
    BBitmap(BRect bounds, color_space space);

    // Copies length bytes of data to the bits from byte offset on, cut at the
    // end of the bits. Data of another colour space is ignored.
    void SetBits(const void* data, int32 length, int32 offset, color_space space);

    bool IsValid() const { return !bits_.empty(); }
    const void* Bits() const { return bits_.data(); }
    void* Bits() { return bits_.data(); }
    int32 BitsLength() const { return static_cast<int32>(bits_.size()); }
    int32 BytesPerRow() const { return bytes_per_row_; }
    BRect Bounds() const { return bounds_; }
    color_space ColorSpace() const { return space_; }

private:
    BRect bounds_;
    color_space space_;
    int32 bytes_per_row_ = 0;
    std::vector<uint8> bits_;
};
