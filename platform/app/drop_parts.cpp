// SPDX-License-Identifier: MIT
#include "platform/app/drop_parts.h"

#include "platform/app/app_defs.h"
#include "platform/storage/entry.h"

namespace {

void add_ref(BMessage* drop, const std::string& path) {
    const entry_ref ref(path);
    drop->AddRef("refs", &ref);
}

} // namespace

BMessage DropParts::message() const {
    if (empty())
        return BMessage();
    BMessage drop(B_SIMPLE_DATA);
    std::vector<std::string_view> uris;
    // Plain text has no comment lines: a "#" line is hex text, so a drop
    // that holds one stays text (only a text/uri-list skips them).
    for (const std::string& text : texts_)
        for (const std::string_view uri : text_lines(text))
            uris.push_back(uri);
    std::vector<std::string> uri_paths;
    for (const std::string_view uri : uris) {
        std::optional<std::string> path = local_file_path(uri, this_host_);
        if (!path)
            break;
        uri_paths.push_back(std::move(*path));
    }
    if (!uris.empty() && uri_paths.size() == uris.size()) {
        for (const std::string& path : uri_paths)
            add_ref(&drop, path);
    } else if (!texts_.empty()) {
        // Text of any content is a drop, none at all included.
        std::string joined = texts_.front();
        for (std::size_t i = 1; i < texts_.size(); ++i)
            joined.append("\n").append(texts_[i]);
        drop.AddData("text/plain", B_MIME_TYPE, joined.data(), static_cast<ssize_t>(joined.size()));
    }
    for (const std::string& path : files_)
        add_ref(&drop, path);
    if (where_)
        drop.AddPoint("where", *where_);
    return drop;
}
