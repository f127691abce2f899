// SPDX-License-Identifier: MIT
#include "platform/screen/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Sizes an indexed image from its inclusive bounds and copies bytes into it. This limit keeps the
// largest image at 2^28 bytes, which fits int32.
constexpr float max_side = 16384;

// Pixels along one inclusive span, 0 when it is empty or absurd.
int32 pixels(float first, float last) {
    const float count = std::floor(last) - std::floor(first) + 1;
    // Tested before the cast, because converting NaN or an out-of-range float to an integer is
    // undefined.
    if (!std::isfinite(count) || count < 1 || count > max_side)
        return 0;
    return static_cast<int32>(count);
}

} // namespace

BBitmap::BBitmap(BRect bounds, color_space space) : bounds_(bounds), space_(space) {
    if (space != B_CMAP8)
        return;
    const int32 width = pixels(bounds.left, bounds.right);
    const int32 height = pixels(bounds.top, bounds.bottom);
    if (width == 0 || height == 0)
        return;
    // Rounds up to a multiple of four: 3 becomes 4, and 16 stays 16.
    bytes_per_row_ = (width + 3) & ~3;
    bits_.assign(static_cast<size_t>(bytes_per_row_) * static_cast<size_t>(height), 0);
}

void BBitmap::SetBits(const void* data, int32 length, int32 offset, color_space space) {
    if (data == nullptr || length <= 0 || offset < 0 || space != space_ || offset >= BitsLength())
        return;
    // Subtracting avoids the overflow that offset + length could cause; 256 bytes with offset 250
    // leave room for 6.
    const int32 count = std::min(length, BitsLength() - offset);
    std::memcpy(bits_.data() + offset, data, static_cast<size_t>(count));
}
