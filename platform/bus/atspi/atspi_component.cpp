// SPDX-License-Identifier: MIT
// org.a11y.atspi.Component: where an object is on screen, and focus.
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

#include <optional>

namespace atspi {

namespace {

enum CoordType : std::uint32_t { coords_screen = 0, coords_window = 1, coords_parent = 2 };

// AtspiComponentLayer.
constexpr std::uint32_t layer_widget = 3;
constexpr std::uint32_t layer_popup = 5;
constexpr std::uint32_t layer_window = 7;

// The screen position coordinates of this type are measured from.
std::optional<std::pair<std::int32_t, std::int32_t>>
origin_of(const Served& served, const Target& target, std::uint32_t coord_type) {
    switch (coord_type) {
    case coords_screen:
        return std::pair{0, 0};
    case coords_window:
        if (!target.facts.window) {
            return std::nullopt;
        }
        return std::pair{target.facts.window->extents.x, target.facts.window->extents.y};
    case coords_parent: {
        const auto parent = served.tree.parent(target.id);
        const auto parent_facts = parent ? served.tree.facts(*parent) : std::nullopt;
        if (!parent_facts) {
            return std::pair{0, 0};
        }
        return std::pair{parent_facts->extents.x, parent_facts->extents.y};
    }
    default:
        return std::nullopt;
    }
}

DBusMessage* reply_ints(DBusMessage* call, std::initializer_list<std::int32_t> values) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) {
        return nullptr;
    }
    DBusMessageIter iter;
    DBusMessageIter group;
    dbus_message_iter_init_append(reply, &iter);
    // Extents, positions and sizes travel as one struct.
    dbus_message_iter_open_container(&iter, DBUS_TYPE_STRUCT, nullptr, &group);
    for (const std::int32_t value : values) {
        dbus_message_iter_append_basic(&group, DBUS_TYPE_INT32, &value);
    }
    dbus_message_iter_close_container(&iter, &group);
    return reply;
}

struct Point {
    std::int32_t x = 0, y = 0;
    std::uint32_t coord_type = 0;
};

bool point_arguments(DBusMessage* call, Point& point) {
    return has_signature(call, "iiu") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &point.x, DBUS_TYPE_INT32,
                                 &point.y, DBUS_TYPE_UINT32, &point.coord_type, DBUS_TYPE_INVALID);
}

bool coord_type_argument(DBusMessage* call, std::uint32_t& coord_type) {
    return has_signature(call, "u") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_UINT32, &coord_type, DBUS_TYPE_INVALID);
}

} // namespace

DBusMessage* handle_component(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const Extents& extents = target.facts.extents;
    if (method == "GetExtents" || method == "GetPosition") {
        std::uint32_t coord_type = 0;
        if (!coord_type_argument(call, coord_type)) {
            return error_invalid_args(call, "takes a coordinate type (u)");
        }
        const auto origin = origin_of(served, target, coord_type);
        if (!origin) {
            return error_invalid_args(call, "unknown coordinate type");
        }
        const std::int32_t x = clamped_to_int32(std::int64_t{extents.x} - origin->first);
        const std::int32_t y = clamped_to_int32(std::int64_t{extents.y} - origin->second);
        if (method == "GetPosition") {
            return reply_ints(call, {x, y});
        }
        return reply_ints(call, {x, y, extents.width, extents.height});
    }
    if (method == "GetSize") {
        return reply_ints(call, {extents.width, extents.height});
    }
    if (method == "Contains" || method == "GetAccessibleAtPoint") {
        Point point;
        if (!point_arguments(call, point)) {
            return error_invalid_args(call, "takes a point and a coordinate type (iiu)");
        }
        const auto origin = origin_of(served, target, point.coord_type);
        if (!origin) {
            return error_invalid_args(call, "unknown coordinate type");
        }
        const std::int64_t x = std::int64_t{point.x} + origin->first;
        const std::int64_t y = std::int64_t{point.y} + origin->second;
        if (method == "Contains") {
            return reply_bool(call, extents.contains(x, y));
        }
        return reply_object(call, served.unique_name, served.tree.at_point(target.id, x, y));
    }
    if (method == "GetLayer") {
        std::uint32_t layer = layer_widget;
        if (target.id.is_window()) {
            layer = target.facts.window->role == bus_role_popup_menu ? layer_popup : layer_window;
        }
        return reply_with<dbus_uint32_t>(call, DBUS_TYPE_UINT32, layer);
    }
    if (method == "GetMDIZOrder") {
        return reply_with<dbus_int16_t>(call, DBUS_TYPE_INT16, 0);
    }
    if (method == "GetAlpha") {
        return reply_with<double>(call, DBUS_TYPE_DOUBLE, 1.0);
    }
    if (method == "GrabFocus") {
        const bool focusable = (target.facts.states & bus_state_focusable) != 0;
        if (!focusable || !target.facts.node) {
            return reply_bool(call, false);
        }
        return reply_requested(call,
                               served.host.request(served.host.context, target.id.surface,
                                                   target.id.node, bus_request_focus, nullptr));
    }
    if (method == "SetExtents" || method == "SetPosition" || method == "SetSize" ||
        method == "ScrollTo" || method == "ScrollToPoint") {
        // The program places its own window and never scrolls.
        return reply_bool(call, false);
    }
    return nullptr;
}

} // namespace atspi
