/*
 * Derives a whole-number display scale from X resource text and an optional override. xft_dpi
 * finds the Xft.dpi value, or nothing; display_scale takes that result, but a valid gdk_scale text
 * wins over it. Neither keeps any state.
 */
#include "platform/x11/display_scale.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace {

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

std::optional<double> xft_dpi(std::string_view resources) {
    std::optional<double> found;
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        const std::string_view line = resources.substr(0, end);
        // The last line may lack a newline. end is then npos, and npos + 1 would wrap to 0 and
        // never end the loop.
        resources.remove_prefix(end == std::string_view::npos ? resources.size() : end + 1);
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        const std::string_view value = trimmed(line.substr(colon + 1));
        double dpi = 0;
        // The whole value must be a number: "96dpi" parses as 96 but leaves rest short of the end,
        // which also clears an earlier definition.
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // The last definition counts, as in the resource database.
        if (error == std::errc() && rest == value.data() + value.size() && std::isfinite(dpi) &&
            dpi > 0)
            found = dpi;
        else
            found.reset();
    }
    return found;
}

int display_scale(std::optional<double> dpi, const char* gdk_scale) {
    if (gdk_scale != nullptr) {
        int scale = 0;
        const char* end = gdk_scale + std::strlen(gdk_scale);
        const auto [rest, error] = std::from_chars(gdk_scale, end, scale);
        // "2" gives 2, while "1.5", "0" and "9" fall through to the dpi.
        if (error == std::errc() && rest == end && scale >= 1 && scale <= 8)
            return scale;
    }
    if (!dpi)
        return 1;
    if (*dpi >= 240)
        return 3;
    if (*dpi >= 144)
        return 2;
    return 1;
}
