// SPDX-License-Identifier: MIT
// The user's own files over arbitrary bytes: a copy formats file gives at
// most its limit of formats, each expanding without a fault or a line
// break; a recent colours file gives at most twenty distinct colours, which
// are written back as a file that reads the same and is not damaged.

#include "colour/copy_format.h"
#include "store/recent_colours.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const CopyFormats formats = read_copy_formats(text);
    if (formats.formats.size() > most_copy_formats)
        __builtin_trap();
    for (const CopyFormat& format : formats.formats) {
        if (format.label.empty() || !copy_format_fault(format.pattern).empty())
            __builtin_trap();
        for (const rgb_color colour : {rgb_color{0, 0, 0, 0}, rgb_color{170, 85, 0, 255}}) {
            const std::string out = expand_copy_format(format.pattern, colour);
            if (out.find('\n') != std::string::npos || out.size() > 64 * format.pattern.size())
                __builtin_trap();
        }
    }

    const RecentText recent = read_recent_text(text);
    if (recent.colours.size() > recent_colour_count)
        __builtin_trap();
    const RecentText again = read_recent_text(recent_text(recent.colours));
    if (again.colours != recent.colours || !again.fault.empty())
        __builtin_trap();
    for (std::size_t i = 0; i < recent.colours.size(); ++i)
        if (std::count(recent.colours.begin(), recent.colours.end(), recent.colours[i]) != 1)
            __builtin_trap();
    return 0;
}
