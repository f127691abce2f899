// SPDX-License-Identifier: MIT
// org.a11y.atspi.Value for the spin buttons: a colour channel from 0 to 255
// in steps of 1. A new value is typed into the field as the user would
// type it.
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"

#include <algorithm>
#include <cmath>

namespace atspi {

namespace {

constexpr double lowest_value = 0;
constexpr double highest_value = 255;
constexpr double value_step = 1;

// The value the field holds; the digits being typed count once entered.
double held_value(const Target& target) {
    return std::clamp<double>(target.facts.node->value, lowest_value, highest_value);
}

} // namespace

bool append_value_property(const Target& target, std::string_view property, DBusMessageIter* iter) {
    double value = 0;
    if (property == "MinimumValue") {
        value = lowest_value;
    } else if (property == "MaximumValue") {
        value = highest_value;
    } else if (property == "MinimumIncrement") {
        value = value_step;
    } else if (property == "CurrentValue") {
        value = held_value(target);
    } else {
        return false;
    }
    append_variant<double>(iter, DBUS_TYPE_DOUBLE, "d", value);
    return true;
}

DBusMessage* set_current_value(const Served& served, const Target& target, DBusMessage* call,
                               DBusMessageIter* variant) {
    if (dbus_message_iter_get_arg_type(variant) != DBUS_TYPE_DOUBLE) {
        return error_invalid_args(call, "CurrentValue is a number (d)");
    }
    double asked = 0;
    dbus_message_iter_get_basic(variant, &asked);
    if (!std::isfinite(asked)) {
        return error_invalid_args(call, "CurrentValue must be a finite number");
    }
    // Clamped before it is rounded, so that no double is too large for the
    // integer it becomes.
    const long value = std::lround(std::clamp(asked, lowest_value, highest_value));
    const std::string text = std::to_string(value);
    const int taken = served.host.request(served.host.context, target.id.surface, target.id.node,
                                          bus_request_set_text, text.c_str());
    if (taken == 0) {
        return reply_requested(call, 0);
    }
    return dbus_message_new_method_return(call);
}

} // namespace atspi
