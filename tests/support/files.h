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

// A directory nobody may write into, root included: read-only by its mode
// and, for root, immutable (where the file system has the flag); the files
// already in it stay writable. Undone on destruction so that the scratch
// directory can be removed.
class ReadOnlyDirectory {
public:
    explicit ReadOnlyDirectory(const std::filesystem::path& dir);
    ~ReadOnlyDirectory();
    ReadOnlyDirectory(const ReadOnlyDirectory&) = delete;
    ReadOnlyDirectory& operator=(const ReadOnlyDirectory&) = delete;
    // Whether this user can still make entries in it (a file system without
    // the flag, as root).
    bool writable() const;

private:
    std::filesystem::path dir_;
    int fd_ = -1;
    bool immutable_ = false;
};
