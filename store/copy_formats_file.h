// SPDX-License-Identifier: MIT
#pragma once

// The user's own copy formats, in $XDG_CONFIG_HOME/swatchwell/copy-formats
// (colour/copy_format.h says what a line holds). Read when asked, so that
// an edited file counts from the next menu on; read again only when the
// file changed.

#include "colour/copy_format.h"

#include <cstddef>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

// A larger file is not read.
inline constexpr std::size_t copy_formats_file_limit = 64 * 1024;

// The file in the user settings directory; empty when there is none.
std::string copy_formats_path();

class CopyFormatsFile {
public:
    explicit CopyFormatsFile(std::string path);

    // The formats the file holds now, none when it is missing or cannot be
    // read. Each bad line is told on the console once in the process
    // ("swatchwell: <path>:<line>: <why>"), as is a file that cannot be read.
    const std::vector<CopyFormat>& formats();

private:
    void tell(const std::string& line);

    std::string path_;
    std::vector<CopyFormat> formats_;
    // What the formats were read from: inode, size, modification and
    // change times.
    ino_t inode_ = 0;
    off_t size_ = -1;
    long long modified_ns_ = -1;
    long long changed_ns_ = -1;
    std::set<std::string> told_;
};
