#pragma once

// What one drag and drop delivered, as SDL2 reports it (text lines and file
// paths between a drop's begin and complete), and the one drop message it
// becomes. Pure: no display needed.

#include "platform/app/message.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The local path a "file://" URI names: the host must be empty or
// "localhost", %XX escapes are decoded. Empty when the line is not such a URI
// (another scheme or host, a bad escape, an escaped NUL, a relative path).
std::optional<std::string> file_uri_path(std::string_view uri);

class DropParts {
public:
    void add_text(std::string text) { texts_.push_back(std::move(text)); }
    void add_file(std::string path) { files_.push_back(std::move(path)); }
    bool empty() const { return texts_.empty() && files_.empty(); }

    // The B_SIMPLE_DATA message (what 0 when the drop carried nothing). The
    // text lines are joined with "\n" into one "text/plain" item, unless every
    // non-empty line is a local file URI: some sources offer a file list only
    // as plain text, and then the files become "refs" like any file drop.
    BMessage message() const;

private:
    std::vector<std::string> texts_;
    std::vector<std::string> files_;
};
