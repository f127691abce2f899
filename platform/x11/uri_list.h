#pragma once

// text/uri-list (RFC 2483) and the local paths its file URIs name. Pure.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The URIs of a list: one a line (CRLF or LF), comment lines (starting with
// '#') and blank lines left out, surrounding spaces trimmed.
[[nodiscard]] std::vector<std::string_view> uri_list_entries(std::string_view list);

// The local path a "file:" URI names, or nothing. Local means no host,
// "localhost" or exactly this_host (case-insensitive); %XX escapes are
// decoded; an escaped NUL, a bad escape or a relative path gives nothing.
[[nodiscard]] std::optional<std::string> local_file_path(std::string_view uri,
                                                         std::string_view this_host);

// The machine's name as file URIs give it (gethostname), empty if unknown.
[[nodiscard]] std::string this_host_name();
