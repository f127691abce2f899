// SPDX-License-Identifier: MIT
#pragma once

// The message a second start sends to the running instance, and its wire
// form. Pure functions over bytes; nothing here touches a socket.
//
// Wire form, integers little-endian:
//   "SWL1"  magic and version
//   u32     length of the body that follows
//   body:   u8 kind (1 open files, 2 raise, 3 a picked colour), u32 path
//           count, then per path: u32 length, that many bytes (no NUL, not
//           empty)
// A raise carries no paths; an open-files request carries at least one; a
// picked colour exactly one, "#RRGGBB".

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct LaunchRequest {
    enum class Kind { open_files, raise, picked_colour };
    Kind kind = Kind::raise;
    std::vector<std::string> paths;

    bool operator==(const LaunchRequest&) const = default;
};

inline constexpr std::size_t launch_header_size = 8;
inline constexpr std::size_t launch_max_message_size = 1024 * 1024;
inline constexpr std::size_t launch_max_paths = 4096;
// The listener's one-byte reply once it has taken a complete, valid message.
inline constexpr std::uint8_t launch_ack = 0x06;

// The wire form, or nothing when the request cannot be sent: wrong path count
// for its kind, an empty path or one holding NUL, or over the limits above.
[[nodiscard]] std::optional<std::vector<std::uint8_t>>
encode_launch_message(const LaunchRequest& r);

// The request in a complete message, or nothing for anything malformed,
// truncated, over the limits or followed by extra bytes. Safe on any input.
[[nodiscard]] std::optional<LaunchRequest>
parse_launch_message(std::span<const std::uint8_t> bytes);

// Size of the whole message announced by its first launch_header_size bytes,
// or nothing when the magic is wrong or the size is over the limit. Lets a
// reader know how much to wait for before parsing.
[[nodiscard]] std::optional<std::size_t> launch_message_size(std::span<const std::uint8_t> header);

// The request a start with these arguments hands over: raise without files,
// otherwise each non-empty argument made absolute against cwd (kept as
// written when it already starts with '/').
[[nodiscard]] LaunchRequest make_launch_request(std::span<const std::string> args,
                                                std::string_view cwd);
