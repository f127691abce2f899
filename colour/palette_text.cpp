// SPDX-License-Identifier: MIT
#include "colour/palette_text.h"

#include "colour/colour_names.h"
#include "colour/notation.h"

#include <cstdio>

// Writes colours in list order as text, one line each, either as a GIMP palette or as CSS custom
// properties, with alpha left out of both.
std::string gimp_palette_text(const std::vector<rgb_color>& colours, const std::string& name) {
    std::string text = "GIMP Palette\nName: " + name + "\n#\n";
    for (const rgb_color colour : colours) {
        char numbers[16];
        std::snprintf(numbers, sizeof numbers, "%3d %3d %3d", colour.red, colour.green,
                      colour.blue);
        const std::string hex = get_colhexdata(colour);
        const std::string named = is_cwn(hex);
        // A lookup result equal to the hex digits counts as no name; the digits then get the '#'
        // they lack.
        text += std::string(numbers) + "\t" + (named == hex ? "#" + hex : named) + "\n";
    }
    return text;
}

std::string css_custom_properties_text(const std::vector<rgb_color>& colours) {
    std::string text;
    for (std::size_t i = 0; i < colours.size(); ++i)
        text += "--swatchwell-" + std::to_string(i + 1) + ": " + hash_hex(colours[i]) + ";\n";
    return text;
}
