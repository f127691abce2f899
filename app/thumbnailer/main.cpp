// SPDX-License-Identifier: MIT
// swatchwell-thumbnailer -s SIZE INPUT OUTPUT
//
// The freedesktop thumbnailer for colour files: writes a SIZE by SIZE PNG
// of INPUT's colour (its RGBCOLOR attribute, else its "#RRGGBB" content) to
// OUTPUT. Exits 1, writing nothing, for a file that is not a colour file,
// and 2 for a bad command line.

#include "app/command_line.h"
#include "app/thumbnailer/thumbnail.h"
#include "platform/storage/sys_path.h"
#include "platform/support/uri_list.h"
#include "store/colour_file_reader.h"

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace {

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
    const ThumbnailerCommandLine line = parse_thumbnailer_command_line(
        {argv + (argc > 0 ? 1 : 0), argv + argc}, thumbnail_max_size);
    if (const std::optional<int> status =
            answer_command_line(line.action, thumbnailer_usage_text(thumbnail_max_size),
                                thumbnailer_version_text(), line.error))
        return *status;
    const std::optional<std::string> local = local_path(line.input);
    if (!local) {
        std::printf("swatchwell-thumbnailer: '%s' is not a local file\n", line.input.c_str());
        return 1;
    }
    const std::string& input = *local;

    rgb_color colour;
    if (!regular_file(input) || read_colour_file(input, &colour) == colour_origin::none) {
        std::printf("swatchwell-thumbnailer: '%s' is not a colour file\n", input.c_str());
        return 1;
    }
    if (!write_thumbnail(colour, line.size, line.output)) {
        std::printf("swatchwell-thumbnailer: cannot write '%s'\n", line.output.c_str());
        return 1;
    }
    return 0;
}
