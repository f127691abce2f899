// SPDX-License-Identifier: MIT
#pragma once

// Small file utilities for tests.

#include "platform/support/rgb_color.h"

#include <filesystem>
#include <optional>
#include <string>

// The whole file, or "" when it cannot be read.
std::string read_file(const std::filesystem::path& path);
void write_file(const std::filesystem::path& path, const std::string& bytes);
// The raw value of an extended attribute, or nullopt when absent.
std::optional<std::string> raw_xattr(const std::string& path, const std::string& name);
// The 12 bytes of a settings file holding x, y and c (little-endian floats).
std::string settings_bytes(float x, float y, rgb_color c);
