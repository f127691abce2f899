// SPDX-License-Identifier: MIT
#pragma once

// The colours the user took out of the window or brought into it, newest
// first, kept between runs in the state directory: one "#RRGGBB" a line.
// The file is read only when something needs the list, never at start-up,
// and every change is merged into what the file holds at that moment, so
// that two running copies each add to the list and neither loses the other's
// colours or tears the file.

#include "colour/rgb_color.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::size_t recent_colour_count = 20;
// A file larger than this is not read: twenty lines take 160 bytes.
inline constexpr std::size_t recent_file_limit = 4096;

// list with colour put first: opaque (the alpha byte plays no part), taken
// out of where it stood, at most recent_colour_count long.
std::vector<rgb_color> with_recent(std::vector<rgb_color> list, rgb_color colour);

// What a file's text holds: the colours of its "#RRGGBB" lines (either
// case, blank lines and a CR before the line feed allowed), distinct, at
// most recent_colour_count; and why it is damaged, empty when it is not.
struct RecentText {
    std::vector<rgb_color> colours;
    std::string fault;
};
RecentText read_recent_text(std::string_view text);
std::string recent_text(const std::vector<rgb_color>& colours);

// $XDG_STATE_HOME/swatchwell/recent, ~/.local/state when XDG_STATE_HOME is
// unset or not absolute; empty when there is no home either.
std::string recent_colours_path();

class RecentColours {
public:
    explicit RecentColours(std::string path);

    // The list as the file holds it now. A file that is missing, damaged,
    // too large, a link, no regular file or unreadable costs one bounded
    // look and gives what could be read of it (nothing for most).
    std::vector<rgb_color> colours();
    // Puts colour first and writes the list back.
    void add(rgb_color colour);
    void clear();

    const std::string& path() const { return path_; }

private:
    // Reads the file, noting why it cannot be used as it stands.
    std::vector<rgb_color> read();
    // Under the folder's lock: the file's list, changed, written back whole.
    template <typename Change> void update(Change change);

    std::string path_;
    std::string fault_; // why the file as last read will be replaced
    bool write_failure_told_ = false;
};
