// SPDX-License-Identifier: MIT
// swatchwell-thumbnailer -s SIZE INPUT OUTPUT
//
// The freedesktop thumbnailer for colour files: writes a SIZE by SIZE PNG
// of INPUT's colour (its RGBCOLOR attribute, else its "#RRGGBB" content) to
// OUTPUT. Exits 1, writing nothing, for a file that is not a colour file,
// and 2 for a bad command line.

#include "app/command_line.h"
#include "app/thumbnailer/thumbnail.h"
#include "store/colour_file_reader.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

// A file manager may hand over a local file URI instead of a path.
std::string local_path(std::string_view argument) {
    constexpr std::string_view scheme = "file://";
    if (argument.substr(0, scheme.size()) != scheme)
        return std::string(argument);
    std::string path;
    for (std::size_t i = scheme.size(); i < argument.size(); ++i) {
        int value = 0;
        if (argument[i] == '%' && i + 2 < argument.size() &&
            std::from_chars(argument.data() + i + 1, argument.data() + i + 3, value, 16).ptr ==
                argument.data() + i + 3) {
            path += static_cast<char>(value);
            i += 2;
        } else {
            path += argument[i];
        }
    }
    return path;
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const ThumbnailerCommandLine line = parse_thumbnailer_command_line(
        {argv + (argc > 0 ? 1 : 0), argv + argc}, thumbnail_max_size);
    switch (line.action) {
    case CommandAction::help:
        std::fputs(thumbnailer_usage_text(thumbnail_max_size).c_str(), stdout);
        return 0;
    case CommandAction::version:
        std::fputs(thumbnailer_version_text().c_str(), stdout);
        return 0;
    case CommandAction::bad_usage:
        std::fprintf(stderr, "%s\n", line.error.c_str());
        return usage_status;
    case CommandAction::run:
        break;
    }
    const std::string input = local_path(line.input);

    rgb_color colour;
    if (read_colour_file(input, &colour) == colour_origin::none) {
        std::printf("swatchwell-thumbnailer: '%s' is not a colour file\n", input.c_str());
        return 1;
    }
    if (!write_thumbnail(colour, line.size, line.output)) {
        std::printf("swatchwell-thumbnailer: cannot write '%s'\n", line.output.c_str());
        return 1;
    }
    return 0;
}
