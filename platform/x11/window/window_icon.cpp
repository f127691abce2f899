// SPDX-License-Identifier: MIT
#include "platform/x11/window/window_icon.h"

// Packs the icons end to end as width, height, pixels: a 2x2 icon adds 6 items.
std::vector<std::uint32_t> net_wm_icon(const std::vector<SurfaceIcon>& icons) {
    std::vector<std::uint32_t> items;
    for (const SurfaceIcon& icon : icons) {
        // Signs are tested first, since a negative side would convert to a huge size_t.
        if (icon.width <= 0 || icon.height <= 0 ||
            icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height)
            continue;
        items.push_back(static_cast<std::uint32_t>(icon.width));
        items.push_back(static_cast<std::uint32_t>(icon.height));
        items.insert(items.end(), icon.pixels.begin(), icon.pixels.end());
    }
    return items;
}
