#include "platform/app/drop_parts.h"

#include "platform/app/app_defs.h"
#include "platform/storage/entry.h"

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

void add_ref(BMessage* drop, const std::string& path) {
    const entry_ref ref(path);
    drop->AddRef("refs", &ref);
}

// The lines of a text, without line ends and without empty lines.
std::vector<std::string_view> lines_of(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

} // namespace

std::optional<std::string> file_uri_path(std::string_view uri) {
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size())
        return std::nullopt;
    // The scheme is case-insensitive; "://" is not a letter and must match.
    for (std::size_t i = 0; i < scheme.size(); ++i) {
        const char c = (uri[i] >= 'A' && uri[i] <= 'Z') ? static_cast<char>(uri[i] + 32) : uri[i];
        if (c != scheme[i])
            return std::nullopt;
    }
    uri.remove_prefix(scheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    if (!host.empty() && host != "localhost")
        return std::nullopt;
    const std::string_view encoded = uri.substr(slash);

    std::string path;
    path.reserve(encoded.size());
    for (std::size_t i = 0; i < encoded.size(); ++i) {
        if (encoded[i] != '%') {
            path += encoded[i];
            continue;
        }
        if (i + 2 >= encoded.size())
            return std::nullopt;
        const int high = hex_digit(encoded[i + 1]);
        const int low = hex_digit(encoded[i + 2]);
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

BMessage DropParts::message() const {
    if (empty())
        return BMessage();
    BMessage drop(B_SIMPLE_DATA);
    std::vector<std::string_view> lines;
    for (const std::string& text : texts_)
        for (const std::string_view line : lines_of(text))
            lines.push_back(line);
    std::vector<std::string> uri_paths;
    for (const std::string_view line : lines) {
        std::optional<std::string> path = file_uri_path(line);
        if (!path)
            break;
        uri_paths.push_back(std::move(*path));
    }
    if (!lines.empty() && uri_paths.size() == lines.size()) {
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
    return drop;
}
