// SPDX-License-Identifier: MIT
#pragma once

// What one drag and drop delivered, as a display reports it (texts and file
// paths between a drop's begin and its end), and the one drop message it
// becomes; every display builds its drops here. Pure: no display needed.

#include "platform/app/message.h"
#include "platform/support/uri_list.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class DropParts {
public:
    // this_host is the machine's name: file URIs naming it are local files.
    explicit DropParts(std::string this_host = this_host_name())
        : this_host_(std::move(this_host)) {}

    void add_text(std::string text) { texts_.push_back(std::move(text)); }
    void add_file(std::string path) { files_.push_back(std::move(path)); }
    // Where the drop landed, in window coordinates, when the display knows.
    void set_where(BPoint where) { where_ = where; }
    bool empty() const { return texts_.empty() && files_.empty(); }

    // The B_SIMPLE_DATA message (what 0 when the drop carried nothing): the
    // texts joined with "\n" into one "text/plain" item of type B_MIME_TYPE
    // (bytes as given, no terminator), then every file as an entry reference
    // under "refs", in the order they came. When every non-blank line of
    // the texts is a local file URI (local_file_path), and there is one, those
    // files become "refs" instead of text: some sources offer a file list
    // only as plain text. A "#" line is hex text here, never a comment.
    // "where" follows when it is known.
    BMessage message() const;

private:
    std::string this_host_;
    std::vector<std::string> texts_;
    std::vector<std::string> files_;
    std::optional<BPoint> where_;
};
