// SPDX-License-Identifier: MIT
// Typed attribute decoding over arbitrary stored values: empty, shorter than
// a type code, wrong type code, long; read with arbitrary type, offset and
// length. The result must match what the stored value says, and no byte
// beyond the requested length may be touched.
//
// Input: byte 0 picks the type asked for, bytes 1-2 the offset, bytes 3-4
// the length; the rest is the raw stored value.

#include "fuzz/fuzz_scratch.h"
#include "platform/storage/node.h"
#include "platform/storage/xattr.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace {

const std::string& node_file() {
    static const std::string file = [] {
        const std::string path = fuzz_home().root().string() + "/node.rgb";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            __builtin_trap();
        close(fd);
        return path;
    }();
    return file;
}

type_code asked_type(std::uint8_t selector, const std::vector<std::uint8_t>& raw) {
    switch (selector % 4) {
    case 0:
        return B_RGB_COLOR_TYPE;
    case 1:
        return B_STRING_TYPE;
    case 2:
        return B_ANY_TYPE;
    default: // whatever the stored value claims, so that matching codes are common
        if (raw.size() < 4)
            return B_RGB_COLOR_TYPE;
        return type_code{raw[0]} << 24 | type_code{raw[1]} << 16 | type_code{raw[2]} << 8 |
               type_code{raw[3]};
    }
}

constexpr std::uint8_t canary = 0xA5;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 5)
        return 0;
    const std::vector<std::uint8_t> raw(data + 5, data + size);
    const type_code type = asked_type(data[0], raw);
    const off_t offset = data[1] | data[2] << 8;
    const std::size_t length = static_cast<std::size_t>(data[3] | data[4] << 8) % 8192;

    BNode node(node_file().c_str());
    if (node.InitCheck() != B_OK)
        __builtin_trap();
    // Values the file system will not hold (too long) are not what we test.
    if (xattr_set(node_file(), "user.RGBCOLOR", raw.data(), raw.size()) != B_OK)
        return 0;

    std::vector<std::uint8_t> buffer(length + 16, canary);
    const ssize_t got = node.ReadAttr("RGBCOLOR", type, offset, buffer.data(), length);

    ssize_t want;
    if (raw.size() < 4) {
        want = B_BAD_DATA;
    } else if (type != B_ANY_TYPE && asked_type(3, raw) != type) {
        want = B_BAD_TYPE;
    } else {
        const std::size_t data_size = raw.size() - 4;
        const std::size_t start = std::min(static_cast<std::size_t>(offset), data_size);
        want = static_cast<ssize_t>(std::min(length, data_size - start));
        if (got == want && std::memcmp(buffer.data(), raw.data() + 4 + start, want) != 0)
            __builtin_trap();
    }
    if (got != want)
        __builtin_trap();
    for (std::size_t i = got > 0 ? static_cast<std::size_t>(got) : 0; i < buffer.size(); ++i)
        if (buffer[i] != canary)
            __builtin_trap();

    // Writing at an offset keeps what lies before it and reads back whole.
    if (type != B_ANY_TYPE && length <= raw.size()) {
        if (node.WriteAttr("RGBCOLOR", type, offset, raw.data(), length) !=
            static_cast<ssize_t>(length))
            return 0; // too long for the file system
        std::vector<std::uint8_t> back(length);
        if (node.ReadAttr("RGBCOLOR", type, offset, back.data(), length) !=
                static_cast<ssize_t>(length) ||
            !std::equal(back.begin(), back.end(), raw.begin()))
            __builtin_trap();
    }
    return 0;
}
