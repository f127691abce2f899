// SPDX-License-Identifier: MIT
#pragma once

// Raw Linux extended attributes by path, links not followed, the file's
// content never opened. Names are full ("user.mime_type").

#include "platform/support/support.h"

#include <string>
#include <vector>

[[nodiscard]] status_t xattr_get(const std::string& path, const std::string& name,
                                 std::vector<uint8>* value);
[[nodiscard]] status_t xattr_set(const std::string& path, const std::string& name,
                                 const void* value, size_t length);
[[nodiscard]] status_t xattr_remove(const std::string& path, const std::string& name);
