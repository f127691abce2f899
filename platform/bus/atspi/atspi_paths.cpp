// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_paths.h"

#include <charconv>

namespace atspi {

namespace {

// Turns object ids into D-Bus paths and back, such that each id has one spelling. object_path
// leaves out a zero node, and parse_object_path refuses what object_path would not write, relying
// on parse_decimal to reject zero, leading zeros, signs, stray characters and overflow.
template <typename Number> std::optional<Number> parse_decimal(std::string_view digits) {
    Number value{};
    if (digits.empty() || digits.size() > 20 || digits[0] == '0') {
        return std::nullopt; // one spelling per number: no leading zeros
    }
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    // from_chars stops quietly at the first non-digit, so the end is checked as well as the error:
    // "1_2" parses as 1 but leaves "_2" over.
    if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string object_path(ObjectId id) {
    if (id.is_application()) {
        return std::string(root_path);
    }
    std::string path = std::string(accessible_prefix) + "/" + std::to_string(id.surface);
    if (id.node != 0) {
        path += "_" + std::to_string(id.node);
    }
    return path;
}

std::optional<ObjectId> parse_object_path(std::string_view path) {
    if (path == root_path) {
        return ObjectId{};
    }
    // The size test comes before the index, which would otherwise read past a path equal to the
    // prefix.
    if (!path.starts_with(accessible_prefix) || path.size() <= accessible_prefix.size() + 1 ||
        path[accessible_prefix.size()] != '/') {
        return std::nullopt;
    }
    const std::string_view name = path.substr(accessible_prefix.size() + 1);
    const auto split = name.find('_');
    // Without a '_' split is npos, and substr then takes the whole name.
    const auto surface = parse_decimal<std::uint64_t>(name.substr(0, split));
    if (!surface) {
        return std::nullopt;
    }
    if (split == std::string_view::npos) {
        return ObjectId{*surface, 0};
    }
    const auto node = parse_decimal<std::uint32_t>(name.substr(split + 1));
    if (!node) {
        return std::nullopt;
    }
    return ObjectId{*surface, *node};
}

} // namespace atspi
