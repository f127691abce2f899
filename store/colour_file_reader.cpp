// SPDX-License-Identifier: MIT
#include "store/colour_file_reader.h"

#include "platform/storage/entry.h"
#include "platform/storage/node.h"
#include "platform/storage/sys_path.h"
#include "platform/support/fd.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

bool colour_from_content(const std::string& path, rgb_color* colour) {
    const SysPath sys(path);
    if (sys.c_str() == nullptr)
        return false;
    // O_NONBLOCK: opening a FIFO with no writer would otherwise wait for
    // one; only a regular file is read at all.
    const UniqueFd fd(open(sys.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0)
        return false;
    struct stat info {};
    if (fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    char buffer[colour_content_limit];
    const std::size_t filled = read_full(fd.get(), buffer, colour_content_limit);
    return parse_colour_content(std::string_view(buffer, filled), colour);
}

colour_origin read_colour_file(const std::string& path, rgb_color* colour) {
    // Linux keeps no user attributes on a link: what the user means is the
    // file it points to.
    BEntry entry(path.c_str(), true);
    entry_ref target;
    if (entry.GetRef(&target) != B_OK)
        return colour_origin::none;
    BNode node(&target);
    if (node.InitCheck() != B_OK)
        return colour_origin::none;
    rgb_color from_attribute;
    if (node.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &from_attribute, sizeof from_attribute) ==
        static_cast<ssize_t>(sizeof from_attribute)) {
        *colour = from_attribute;
        return colour_origin::attribute;
    }
    return colour_from_content(target.path, colour) ? colour_origin::content : colour_origin::none;
}
