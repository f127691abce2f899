// SPDX-License-Identifier: MIT
#include "app/window_icon.h"

#include "platform/screen/palette.h"
#include "resources/identity.h"

namespace {

// Turns square icons of palette indices into 32-bit surfaces for the desktop.
// application_window_icons takes the artwork at 16 and 32 pixels, has scaled_icon enlarge the
// latter to 48, and passes each through icon_of, which looks up the colours. Data whose length
// does not match its size gives an empty result, and an icon without pixels is left out of the
// list.
SurfaceIcon icon_of(const std::vector<std::uint8_t>& indices, int32 size) {
    SurfaceIcon icon;
    if (size <= 0 || indices.size() != static_cast<std::size_t>(size * size))
        return icon;
    icon.width = size;
    icon.height = size;
    icon.pixels.reserve(indices.size());
    const auto& palette = screen_palette();
    for (const std::uint8_t index : indices) {
        const rgb_color colour = palette[index];
        // Alpha sits in the top byte: pure red becomes 0xffff0000, while the transparent index
        // becomes 0 whatever its palette colour.
        icon.pixels.push_back(index == transparent_index
                                  ? 0u
                                  : (0xff000000u | (uint32{colour.red} << 16) |
                                     (uint32{colour.green} << 8) | uint32{colour.blue}));
    }
    return icon;
}

} // namespace

std::vector<std::uint8_t> scaled_icon(const std::vector<std::uint8_t>& indexed, int size,
                                      int target) {
    if (size <= 0 || target <= 0 || indexed.size() != static_cast<std::size_t>(size * size))
        return {};
    // Integer division rounds down: from 32 to 48, columns 0, 1, 2 read source columns 0, 0, 1,
    // and column 47 reads 47 * 32 / 48 = 31, the last.
    std::vector<std::uint8_t> out(static_cast<std::size_t>(target * target));
    for (int y = 0; y < target; ++y)
        for (int x = 0; x < target; ++x)
            out[static_cast<std::size_t>(y * target + x)] =
                indexed[static_cast<std::size_t>((y * size / target) * size + x * size / target)];
    return out;
}

std::vector<SurfaceIcon> application_window_icons() {
    const std::vector<std::uint8_t> large = application_icon(32);
    std::vector<SurfaceIcon> icons;
    for (SurfaceIcon icon : {icon_of(application_icon(16), 16), icon_of(large, 32),
                             icon_of(scaled_icon(large, 32, 48), 48)})
        if (!icon.pixels.empty())
            icons.push_back(std::move(icon));
    return icons;
}
