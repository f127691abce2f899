/*
 * Packs square images of palette indices into one flat list of 32-bit items. The 16 and 32 pixel
 * artwork goes in as it is, and the 48 pixel image is stretched from the 32. Only the size pair
 * ahead of each image tells a reader where it ends, so an image goes in whole or not at all.
 */
#include "platform/x11/window_icon.h"

#include "platform/interface/palette.h"
#include "resources/identity.h"

void append_icon(std::vector<std::uint32_t>* out, const std::vector<std::uint8_t>& indexed,
                 int size, const std::array<rgb_color, 256>& palette, std::uint8_t transparent) {
    if (size <= 0 || indexed.size() != static_cast<std::size_t>(size) * size)
        return;
    out->push_back(static_cast<std::uint32_t>(size));
    out->push_back(static_cast<std::uint32_t>(size));
    for (const std::uint8_t index : indexed) {
        const rgb_color c = palette[index];
        // The see-through index becomes 0 whatever its palette colour; any other is opaque, so red
        // 0x12, green 0x34, blue 0x56 gives 0xff123456.
        out->push_back(index == transparent
                           ? 0u
                           : (0xff000000u | (std::uint32_t{c.red} << 16) |
                              (std::uint32_t{c.green} << 8) | std::uint32_t{c.blue}));
    }
}

std::vector<std::uint8_t> scaled_icon(const std::vector<std::uint8_t>& indexed, int size,
                                      int target) {
    // append_icon() refuses the empty result too, so no size pair goes out without pixels.
    if (size <= 0 || target <= 0 || indexed.size() != static_cast<std::size_t>(size) * size)
        return {};
    std::vector<std::uint8_t> out(static_cast<std::size_t>(target) * target);
    // Division rounds down: from 32 to 48, columns 0, 1, 2, 3 read 0, 0, 1, 2, and column 47 reads
    // 31, the last.
    for (int y = 0; y < target; ++y)
        for (int x = 0; x < target; ++x)
            out[static_cast<std::size_t>(y * target + x)] =
                indexed[static_cast<std::size_t>((y * size / target) * size + x * size / target)];
    return out;
}

std::vector<std::uint32_t> application_window_icons() {
    std::vector<std::uint32_t> icons;
    const auto& palette = screen_palette();
    const std::vector<std::uint8_t> large = application_icon(32);
    append_icon(&icons, application_icon(16), 16, palette, transparent_index);
    append_icon(&icons, large, 32, palette, transparent_index);
    append_icon(&icons, scaled_icon(large, 32, 48), 48, palette, transparent_index);
    return icons;
}
