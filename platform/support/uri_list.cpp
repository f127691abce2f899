// SPDX-License-Identifier: MIT
#include "platform/support/uri_list.h"

#include "platform/support/text.h"

#include <climits>
#include <unistd.h>

namespace {

// ASCII only and independent of the locale; bytes outside A to Z, those of UTF-8 included, pass
// unchanged.
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool same_ignoring_case(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

} // namespace

// The lines are views into text, so its bytes must outlive the result. Empty lines are dropped:
// "a\r\n\r\nb" gives "a" and "b".
std::vector<std::string_view> text_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        if (!line.empty())
            lines.push_back(line);
        // The last line may lack a line feed. Going on would compute npos + 1, which wraps to 0,
        // and the loop would never end.
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::vector<std::string_view> uri_list_entries(std::string_view list) {
    std::vector<std::string_view> entries;
    for (const std::string_view line : text_lines(list)) {
        // Trimmed before the test for '#', so an indented comment is skipped as well.
        const std::string_view entry = trimmed(line, line_blanks);
        if (!entry.empty() && entry.front() != '#')
            entries.push_back(entry);
    }
    return entries;
}

std::optional<std::string> local_file_path(std::string_view uri, std::string_view this_host) {
    constexpr std::string_view scheme = "file:";
    if (uri.size() < scheme.size() || !same_ignoring_case(uri.substr(0, scheme.size()), scheme))
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    if (uri.starts_with("//")) {
        uri.remove_prefix(2);
        const std::size_t slash = uri.find('/');
        if (slash == std::string_view::npos)
            return std::nullopt;
        const std::string_view host = uri.substr(0, slash);
        const bool local = host.empty() || same_ignoring_case(host, "localhost") ||
                           (!this_host.empty() && same_ignoring_case(host, this_host));
        if (!local)
            return std::nullopt;
        uri.remove_prefix(slash);
    }
    // "file:/path" (no authority) is a local file too.
    if (uri.empty() || uri.front() != '/')
        return std::nullopt;

    std::string path;
    // Decoding never lengthens the text, as three characters become one byte, so this is room
    // enough.
    path.reserve(uri.size());
    for (std::size_t i = 0; i < uri.size(); ++i) {
        if (uri[i] == '\0')
            return std::nullopt;
        if (uri[i] != '%') {
            path += uri[i];
            continue;
        }
        // Both digits must be there: in "/a%4" the size is 4 and i is 2, so 4 >= 4 refuses it.
        if (i + 2 >= uri.size())
            return std::nullopt;
        const int high = hex_digit(uri[i + 1]);
        const int low = hex_digit(uri[i + 2]);
        // An encoded null is refused like a raw one, because it would end the path early in a C
        // call.
        if (high < 0 || low < 0 || (high == 0 && low == 0))
            return std::nullopt;
        // Bytes are stored as decoded, without a check of their encoding: "%C3" gives 12 * 16 + 3
        // = 195.
        path += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return path;
}

std::string this_host_name() {
    // Zeroed, and one byte is held back from gethostname, so the name is terminated even if it was
    // cut short.
    char name[HOST_NAME_MAX + 1] = {};
    // With the empty name returned on failure, local_file_path accepts just an empty host or
    // localhost.
    if (gethostname(name, sizeof name - 1) != 0)
        return {};
    return name;
}
