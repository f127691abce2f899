#pragma once

// What one drag and drop delivered, as a display reports it (texts and file
// paths between a drop's begin and its end), and the one drop message it
// becomes; every display builds its drops here. Pure: no display needed.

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

    // The B_SIMPLE_DATA message (what 0 when the drop carried nothing): the
    // texts joined with "\n" into one "text/plain" item of type B_MIME_TYPE
    // (bytes as given, no terminator), then every file as an entry reference
    // under "refs", in the order they came. When every non-empty text line is
    // a local file URI (and there is one), those files become "refs" instead
    // of text: some sources offer a file list only as plain text.
    BMessage message() const;

private:
    std::vector<std::string> texts_;
    std::vector<std::string> files_;
};
