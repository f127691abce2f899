// SPDX-License-Identifier: MIT
// Colour notations over arbitrary text: whatever is read is a colour whose
// copied forms read back as that same colour.

#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace {

// Reads arbitrary bytes as a colour notation and traps on any disagreement between the reader and
// the printers. Text that gives no colour must give no hex text either, and the run ends there.
// Otherwise the colour is printed in several forms, each of which is read again and compared
// without alpha.
bool same(rgb_color a, rgb_color b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

void reads_back(rgb_color colour, const std::string& text) {
    const std::optional<rgb_color> back = read_colour_notation(text);
    if (!back || !same(*back, colour))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<rgb_color> colour = read_colour_notation(text);
    const std::optional<std::string> handed = notation_as_hex_text(text);
    if (!colour) {
        if (handed)
            __builtin_trap();
        return 0;
    }
    // A colour without a hex text is accepted; only a hex text that differs from the colour's own
    // is a failure.
    if (handed && (*handed != hash_hex(*colour)))
        __builtin_trap();
    reads_back(*colour, hash_hex(*colour));
    // The comparison is exact, so these forms must carry enough precision to land on the same
    // three bytes.
    reads_back(*colour, hsl_text(*colour));
    reads_back(*colour, hsv_text(*colour));
    reads_back(*colour, oklch_text(*colour));
    reads_back(*colour, decimal_text(*colour));
    bool exact = false;
    if (nearest_cwn(*colour, &exact).empty())
        __builtin_trap();
    return 0;
}
