// SPDX-License-Identifier: MIT
// swatchwell-thumbnailer -s SIZE INPUT OUTPUT
//
// The freedesktop thumbnailer for colour files: writes a SIZE by SIZE PNG
// of INPUT's colour (its RGBCOLOR attribute, else its "#RRGGBB" content) to
// OUTPUT. Exits 1, writing nothing, for a file that is not a colour file,
// and 2 for a bad command line.

#include "app/thumbnailer/thumbnail.h"
#include "platform/storage/sys_path.h"
#include "platform/support/uri_list.h"
#include "store/colour_file_reader.h"

#include <charconv>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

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

// A file manager may hand over a local file URI instead of a path; nothing
// for a URI that names no local file (another host, an escaped NUL, a bad
// escape).
std::optional<std::string> local_path(std::string_view argument) {
    if (argument.substr(0, 5) != "file:")
        return std::string(argument);
    return local_file_path(argument, this_host_name());
}

// Only a regular file (a link followed) is a colour file: a directory may
// carry the attribute too, but is no file to picture.
bool regular_file(const std::string& path) {
    const SysPath sys(path);
    struct stat info {};
    return sys.c_str() != nullptr && stat(sys.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

} // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int size = 0;
    if (argc != 5 || std::string_view(argv[1]) != "-s" || !parse_size(argv[2], &size))
        return usage();
    const std::optional<std::string> local = local_path(argv[3]);
    if (!local) {
        std::printf("swatchwell-thumbnailer: '%s' is not a local file\n", argv[3]);
        return 1;
    }
    const std::string& input = *local;
    const std::string output = argv[4];

    rgb_color colour;
    if (!regular_file(input) || read_colour_file(input, &colour) == colour_origin::none) {
        std::printf("swatchwell-thumbnailer: '%s' is not a colour file\n", input.c_str());
        return 1;
    }
    if (!write_thumbnail(colour, size, output)) {
        std::printf("swatchwell-thumbnailer: cannot write '%s'\n", output.c_str());
        return 1;
    }
    return 0;
}
