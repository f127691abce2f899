// SPDX-License-Identifier: MIT
// swatchwell-thumbnailer -s SIZE INPUT OUTPUT
//
// The freedesktop thumbnailer for colour files: writes a SIZE by SIZE PNG
// of INPUT's colour (its RGBCOLOR attribute, else its "#RRGGBB" content) to
// OUTPUT. Exits 1, writing nothing, for a file that is not a colour file,
// and 2 for a bad command line.

#include "app/thumbnailer/thumbnail.h"
#include "store/colour_file_reader.h"

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace {

constexpr int usage_status = 2;

int usage() {
    std::printf("usage: swatchwell-thumbnailer -s SIZE INPUT OUTPUT (SIZE 1 to %d)\n",
                thumbnail_max_size);
    return usage_status;
}

bool parse_size(std::string_view text, int* size) {
    const auto end = text.data() + text.size();
    const auto [rest, error] = std::from_chars(text.data(), end, *size);
    return error == std::errc() && rest == end && *size >= 1 && *size <= thumbnail_max_size;
}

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
    int size = 0;
    if (argc != 5 || std::string_view(argv[1]) != "-s" || !parse_size(argv[2], &size))
        return usage();
    const std::string input = local_path(argv[3]);
    const std::string output = argv[4];

    rgb_color colour;
    if (read_colour_file(input, &colour) == colour_origin::none) {
        std::printf("swatchwell-thumbnailer: '%s' is not a colour file\n", input.c_str());
        return 1;
    }
    if (!write_thumbnail(colour, size, output)) {
        std::printf("swatchwell-thumbnailer: cannot write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}
