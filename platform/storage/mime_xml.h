// SPDX-License-Identifier: MIT
#pragma once

// Reading and writing the shared MIME database's XML.

#include <optional>
#include <string>

// The comment without xml:lang of the <mime-type type="..."> element for
// `type` (compared without regard to case) in the file at `path`. Empty when
// the file is missing, not a regular file, malformed or has no such comment.
std::optional<std::string> read_mime_comment(const std::string& path, const std::string& type);

// A package file declaring `comment` for `type`, text escaped for XML, and
// then `rules` as they are: further elements of the type's entry (<glob>,
// <magic>), indented and ending in a line end, or empty.
std::string mime_package_text(const std::string& type, const std::string& comment,
                              const std::string& rules = {});
