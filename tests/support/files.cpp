// SPDX-License-Identifier: MIT
#include "tests/support/files.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/xattr.h>

std::string read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::optional<std::string> raw_xattr(const std::string& path, const std::string& name) {
    const ssize_t size = lgetxattr(path.c_str(), name.c_str(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    std::string value(static_cast<std::size_t>(size), '\0');
    if (lgetxattr(path.c_str(), name.c_str(), value.data(), value.size()) != size)
        return std::nullopt;
    return value;
}

std::string settings_bytes(float x, float y, rgb_color c) {
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), &x, 4);
    std::memcpy(bytes.data() + 4, &y, 4);
    std::memcpy(bytes.data() + 8, &c, 4);
    return bytes;
}
