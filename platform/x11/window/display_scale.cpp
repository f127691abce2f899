// SPDX-License-Identifier: MIT
#include "platform/x11/window/display_scale.h"

#include "platform/support/text.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// A non-negative decimal number ("96", "144.5"); a hand-written reader, as
// the standard library's floating-point ones bring a locale machinery with
// them.
std::optional<double> decimal(std::string_view text) {
    double value = 0;
    bool digits = false;
    std::size_t i = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, digits = true)
        value = value * 10 + (text[i] - '0');
    if (i < text.size() && text[i] == '.') {
        // The first decimal weighs a tenth and each later one a tenth of that: "144.5" is 144 + 5
        // * 0.1.
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, scale /= 10) {
            value += (text[i] - '0') * scale;
            digits = true;
        }
    }
    // A lone "." has no digits, "96dpi" leaves text over, and a very long run of digits overflows
    // to infinity: all give nothing. "96." and ".5" pass.
    if (!digits || i != text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> xft_dpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // Without a final newline the rest is the last line; npos + 1 would wrap to 0, remove
        // nothing and loop for ever.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos ||
            trimmed(line.substr(0, colon), line_blanks) != "Xft.dpi")
            continue;
        // The last definition counts, as in the resource database.
        found = decimal(trimmed(line.substr(colon + 1), line_blanks));
        // A bad later definition also clears an earlier good one: 96 followed by 0 gives nothing.
        if (found && *found <= 0)
            found.reset();
    }
    return found;
}

int display_scale(std::optional<double> dpi, const char* gdk_scale) {
    if (gdk_scale != nullptr) {
        int scale = 0;
        const char* end = gdk_scale + std::strlen(gdk_scale);
        const auto [rest, error] = std::from_chars(gdk_scale, end, scale);
        // "2x" stops short of the end and "9" is out of range: such values are ignored, not
        // clamped, and the dpi decides.
        if (error == std::errc() && rest == end && scale >= 1 && scale <= 8)
            return scale;
    }
    if (!dpi)
        return 1;
    // The higher bound is tested first, as 240 also passes the test for 144.
    if (*dpi >= 240)
        return 3;
    if (*dpi >= 144)
        return 2;
    return 1;
}
