#include "app/window_icon.h"

#include "platform/screen/palette.h"
#include "resources/identity.h"

SurfaceIcon application_window_icon() {
    constexpr int32 size = 32;
    const std::vector<std::uint8_t> indices = application_icon(size);
    SurfaceIcon icon;
    if (indices.size() != static_cast<std::size_t>(size * size))
        return icon;
    icon.width = size;
    icon.height = size;
    icon.pixels.reserve(indices.size());
    const auto& palette = screen_palette();
    for (const std::uint8_t index : indices) {
        const rgb_color colour = palette[index];
        icon.pixels.push_back(index == transparent_index
                                  ? 0u
                                  : (0xff000000u | (uint32{colour.red} << 16) |
                                     (uint32{colour.green} << 8) | uint32{colour.blue}));
    }
    return icon;
}
