// SPDX-License-Identifier: MIT
#include "platform/launch/launch_message.h"

#include <algorithm>
#include <cstring>
#include <string_view>

namespace {

// Converts a LaunchRequest to and from its wire bytes, and builds one from command line arguments.
// Encoder and parser share count_fits_kind and valid_path, so both hold a request to the same
// rules, and a message that parses encodes back to the same bytes. When parsing,
// launch_message_size settles the header first, then Reader walks the body and checks each read
// against what is left. A failure at any step yields nothing rather than a partial request.
constexpr std::uint8_t magic[4] = {'S', 'W', 'L', '1'};
// A further kind needs its byte here, in kind_byte_of and in the parser's check, and its path
// count in count_fits_kind.
constexpr std::uint8_t kind_open_files = 1;
constexpr std::uint8_t kind_raise = 2;
constexpr std::uint8_t kind_picked_colour = 3;

// Sequential reader that refuses to run past the end.
class Reader {
public:
    // Keeps a view, not a copy: the bytes have to outlive the reader and the parts that take gives
    // out.
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::optional<std::uint8_t> u8() {
        if (left() < 1)
            return std::nullopt;
        return bytes_[pos_++];
    }
    std::optional<std::uint32_t> u32() {
        if (left() < 4)
            return std::nullopt;
        std::uint32_t v = 0;
        // Lowest byte first: 2C 01 00 00 gives 0x2C + (0x01 << 8) = 300.
        for (int i = 0; i < 4; ++i)
            v |= std::uint32_t{bytes_[pos_++]} << (8 * i);
        return v;
    }
    std::optional<std::span<const std::uint8_t>> take(std::size_t n) {
        // Compared with what is left rather than added to pos_, so a huge n cannot wrap round.
        if (left() < n)
            return std::nullopt;
        auto part = bytes_.subspan(pos_, n);
        pos_ += n;
        return part;
    }
    std::size_t left() const { return bytes_.size() - pos_; }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t pos_ = 0;
};

bool count_fits_kind(LaunchRequest::Kind kind, std::size_t count) {
    if (kind == LaunchRequest::Kind::raise)
        return count == 0;
    if (kind == LaunchRequest::Kind::picked_colour)
        return count == 1;
    return count >= 1 && count <= launch_max_paths;
}

std::uint8_t kind_byte_of(LaunchRequest::Kind kind) {
    switch (kind) {
    case LaunchRequest::Kind::raise:
        return kind_raise;
    case LaunchRequest::Kind::picked_colour:
        return kind_picked_colour;
    case LaunchRequest::Kind::open_files:
        break;
    }
    return kind_open_files;
}

bool valid_path(std::string_view path) {
    return !path.empty() && path.find('\0') == std::string_view::npos;
}

} // namespace

std::optional<std::vector<std::uint8_t>> encode_launch_message(const LaunchRequest& r) {
    if (!count_fits_kind(r.kind, r.paths.size()))
        return std::nullopt;
    // Header, kind byte and count: 8 + 1 + 4 = 13. One path "/ab" adds 4 + 3, so 20 in all, and
    // the length field written below holds 12.
    std::size_t total = launch_header_size + 1 + 4;
    for (const auto& path : r.paths) {
        if (!valid_path(path))
            return std::nullopt;
        total += 4 + path.size();
        // Tested for each path, so an oversized request is refused before the buffer is allocated.
        if (total > launch_max_message_size)
            return std::nullopt;
    }
    // Written in place into a buffer of the final size.
    std::vector<std::uint8_t> out(total);
    std::uint8_t* at = out.data();
    const auto put_u32 = [&at](std::size_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            *at++ = static_cast<std::uint8_t>(v >> shift);
    };
    std::memcpy(at, magic, sizeof magic);
    at += sizeof magic;
    put_u32(total - launch_header_size);
    *at++ = kind_byte_of(r.kind);
    put_u32(r.paths.size());
    for (const auto& path : r.paths) {
        put_u32(path.size());
        std::memcpy(at, path.data(), path.size());
        at += path.size();
    }
    return out;
}

std::optional<std::size_t> launch_message_size(std::span<const std::uint8_t> header) {
    if (header.size() < launch_header_size ||
        !std::equal(std::begin(magic), std::end(magic), header.begin()))
        return std::nullopt;
    // The size check above guarantees these four bytes, so the optional is read without a test.
    Reader reader(header.subspan(4, 4));
    const std::size_t total = launch_header_size + *reader.u32();
    if (total > launch_max_message_size)
        return std::nullopt;
    return total;
}

std::optional<LaunchRequest> parse_launch_message(std::span<const std::uint8_t> bytes) {
    const auto total = launch_message_size(bytes);
    // The size has to match exactly; a cut message and one with extra bytes both end here.
    if (!total || *total != bytes.size())
        return std::nullopt;
    Reader reader(bytes.subspan(launch_header_size));
    const auto kind_byte = reader.u8();
    const auto count = reader.u32();
    if (!kind_byte || !count ||
        (*kind_byte != kind_open_files && *kind_byte != kind_raise &&
         *kind_byte != kind_picked_colour))
        return std::nullopt;
    LaunchRequest request;
    // Only the three known kinds get this far, so the last branch can stand for open_files.
    request.kind = *kind_byte == kind_raise           ? LaunchRequest::Kind::raise
                   : *kind_byte == kind_picked_colour ? LaunchRequest::Kind::picked_colour
                                                      : LaunchRequest::Kind::open_files;
    if (!count_fits_kind(request.kind, *count))
        return std::nullopt;
    // Each path needs at least five bytes, so a count the body cannot hold is
    // refused before anything is reserved for it.
    if (*count > reader.left() / 5)
        return std::nullopt;
    request.paths.reserve(*count);
    for (std::uint32_t i = 0; i < *count; ++i) {
        const auto length = reader.u32();
        if (!length)
            return std::nullopt;
        const auto data = reader.take(*length);
        if (!data)
            return std::nullopt;
        std::string path(data->begin(), data->end());
        if (!valid_path(path))
            return std::nullopt;
        request.paths.push_back(std::move(path));
    }
    // Bytes left inside the body after the last path pass the size check at the top, so they are
    // refused here.
    if (reader.left() != 0)
        return std::nullopt;
    return request;
}

// Starts as a raise, the default kind, and turns into open_files once a path is kept. Paths are
// joined, not tidied: "../x" in "/a" becomes "/a/../x". With an empty cwd relative ones stay
// relative. The limits on count and size are left to encode_launch_message.
LaunchRequest make_launch_request(std::span<const std::string> args, std::string_view cwd) {
    LaunchRequest request;
    for (const auto& arg : args) {
        if (arg.empty())
            continue;
        if (arg.front() == '/' || cwd.empty())
            request.paths.push_back(arg);
        else if (cwd.back() == '/')
            request.paths.push_back(std::string(cwd) + arg);
        else
            request.paths.push_back(std::string(cwd) + "/" + arg);
    }
    if (!request.paths.empty())
        request.kind = LaunchRequest::Kind::open_files;
    return request;
}
