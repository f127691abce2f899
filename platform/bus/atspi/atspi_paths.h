// SPDX-License-Identifier: MIT
#pragma once

// Which object an object path names: the application at
// /org/a11y/atspi/accessible/root, a window at .../<surface>, a node at
// .../<surface>_<id> (both decimal).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace atspi {

inline constexpr std::string_view accessible_prefix = "/org/a11y/atspi/accessible";
inline constexpr std::string_view root_path = "/org/a11y/atspi/accessible/root";
inline constexpr std::string_view null_path = "/org/a11y/atspi/null";
inline constexpr std::string_view cache_path = "/org/a11y/atspi/cache";

struct ObjectId {
    std::uint64_t surface = 0; // 0: the application
    std::uint32_t node = 0;    // 0: the window itself
    bool operator==(const ObjectId&) const = default;
    bool is_application() const { return surface == 0; }
    bool is_window() const { return surface != 0 && node == 0; }
};

std::string object_path(ObjectId id);
// Nothing for a path that names none of our objects.
std::optional<ObjectId> parse_object_path(std::string_view path);

} // namespace atspi
