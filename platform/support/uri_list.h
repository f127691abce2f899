// SPDX-License-Identifier: MIT
#pragma once

// text/uri-list (RFC 2483), the local paths its file URIs name, and the lines
// of a dropped or pasted text. Pure, except this_host_name.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The lines of a text without their ends (LF or CRLF), blank lines left out.
[[nodiscard]] std::vector<std::string_view> text_lines(std::string_view text);

// The URIs of a list: one a line (CRLF or LF), comment lines (starting with
// '#') and blank lines left out, surrounding spaces trimmed.
[[nodiscard]] std::vector<std::string_view> uri_list_entries(std::string_view list);

// The local path a "file:" URI names, or nothing. Local means no host,
// "localhost" or exactly this_host (case-insensitive); "file:/path" has no
// host at all; %XX escapes are decoded; an escaped NUL, a bad escape or a
// relative path gives nothing.
[[nodiscard]] std::optional<std::string> local_file_path(std::string_view uri,
                                                         std::string_view this_host);

// The machine's name as file URIs give it (gethostname), empty if unknown.
[[nodiscard]] std::string this_host_name();
