// SPDX-License-Identifier: MIT
#include "colour/palette_text.h"

#include <gtest/gtest.h>
#include <sstream>

namespace {

// Checks the palette and CSS writers. The palette is parsed back by a small independent reader
// into these entries, whose defaulted equality lets whole lists be compared, and a few exact
// strings pin down the column layout and the numbering.
struct PaletteEntry {
    int red, green, blue;
    std::string name;
    bool operator==(const PaletteEntry&) const = default;
};

// A reader of GIMP palettes as GIMP reads them: the magic line, then
// "Name:" and "Columns:" headers, '#' comments and blank lines skipped, and
// colour lines of three numbers 0-255 with an optional name after them.
std::optional<std::vector<PaletteEntry>> read_gimp_palette(const std::string& text,
                                                           std::string* name) {
    std::istringstream in(text);
    std::string line;
    if (!std::getline(in, line) || line != "GIMP Palette")
        return std::nullopt;
    std::vector<PaletteEntry> entries;
    while (std::getline(in, line)) {
        // The empty test comes first, so line[0] always has a character to look at.
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("Name:", 0) == 0) {
            *name = line.substr(line.find_first_not_of(' ', 5));
            continue;
        }
        if (line.rfind("Columns:", 0) == 0)
            continue;
        std::istringstream numbers(line);
        PaletteEntry entry;
        // Extraction skips the blanks that pad the columns, so "  0   0 122" reads as 0, 0 and
        // 122.
        if (!(numbers >> entry.red >> entry.green >> entry.blue))
            return std::nullopt;
        for (const int channel : {entry.red, entry.green, entry.blue})
            if (channel < 0 || channel > 255)
                return std::nullopt;
        // Skipping white space drops the tab; the rest of the line is the name, inner blanks
        // included, and stays empty if nothing follows.
        std::getline(numbers >> std::ws, entry.name);
        entries.push_back(entry);
    }
    return entries;
}

TEST(PaletteText, AGimpPaletteReadsBackAsTheColoursWithTheirNames) {
    // The three alphas differ, yet none may show in the text.
    const std::vector<rgb_color> colours{{255, 0, 0, 255}, {170, 85, 0, 128}, {0, 0, 122, 0}};
    const std::string text = gimp_palette_text(colours, "Swatchwell recent colours");
    std::string name;
    EXPECT_EQ(read_gimp_palette(text, &name),
              (std::vector<PaletteEntry>{
                  {255, 0, 0, "Red1"}, {170, 85, 0, "#AA5500"}, {0, 0, 122, "#00007A"}}));
    EXPECT_EQ(name, "Swatchwell recent colours");
    EXPECT_EQ(text.substr(text.find("170")), "170  85   0\t#AA5500\n  0   0 122\t#00007A\n");
    std::string none;
    // An empty list must still give a valid header: the reader returns an empty vector, not
    // nullopt.
    EXPECT_EQ(read_gimp_palette(gimp_palette_text({}, "x"), &none), std::vector<PaletteEntry>{});
}

TEST(PaletteText, CssCustomPropertiesNumberTheColoursFromOne) {
    EXPECT_EQ(css_custom_properties_text({{170, 85, 0, 255}, {255, 255, 255, 0}}),
              "--swatchwell-1: #AA5500;\n--swatchwell-2: #FFFFFF;\n");
    EXPECT_EQ(css_custom_properties_text({}), "");
}

} // namespace
