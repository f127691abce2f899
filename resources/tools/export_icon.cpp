// SPDX-License-Identifier: MIT
// Writes the application icon as a PNG for the desktop's icon theme:
//   export_icon SIZE OUT.png
// Sizes other than 16 and 32 are the 32-pixel icon scaled by whole pixels.

#include "platform/screen/palette.h"
#include "resources/identity.h"

#include <cairo.h>
#include <cstdio>
#include <cstdlib>
#include <string>

// Turns the palette indices of application_icon() into pixels of a cairo surface, which cairo then
// writes as a PNG. Returns 2 for unusable arguments, 1 when the file cannot be written and 0 on
// success.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::printf("usage: export_icon SIZE OUT.png\n");
        return 2;
    }
    // Text that is not a number gives 0, which the range check below refuses.
    const int size = std::atoi(argv[1]);
    if (size < 16 || size > 512) {
        std::printf("export_icon: size must be 16 to 512\n");
        return 2;
    }
    const int source_size = size == 16 ? 16 : 32;
    const auto pixels = application_icon(source_size);
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
    auto* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const auto& palette = screen_palette();
    // Cairo wants a flush before its pixels are changed directly, and the mark_dirty call
    // afterwards.
    cairo_surface_flush(surface);
    for (int y = 0; y < size; ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + y * stride);
        for (int x = 0; x < size; ++x) {
            // Multiplying before dividing picks the source pixel: at size 48, x = 47 reads column
            // 47 * 32 / 48 = 31. Dividing first would always give 0.
            const auto index = pixels[static_cast<std::size_t>(
                (y * source_size / size) * source_size + x * source_size / size)];
            if (index == transparent_index) {
                row[x] = 0;
                continue;
            }
            const rgb_color c = palette[index];
            // ARGB32 holds premultiplied colour; at full alpha the components go in unchanged.
            row[x] =
                0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
        }
    }
    cairo_surface_mark_dirty(surface);
    const auto status = cairo_surface_write_to_png(surface, argv[2]);
    cairo_surface_destroy(surface);
    if (status != CAIRO_STATUS_SUCCESS) {
        std::printf("export_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
