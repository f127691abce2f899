// SPDX-License-Identifier: MIT
#include "platform/x11/window/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Wider than int: stored places reach far beyond any screen.
std::int64_t overlap(std::int64_t a, std::int64_t a_size, std::int64_t b, std::int64_t b_size) {
    // The end that comes first minus the start that comes last: the shared length when the spans
    // meet, and minus the space between them when they do not. Spans 0 to 100 and 150 to 250 give
    // 100 - 150 = -50, which gap() turns into 50.
    return std::min(a + a_size, b + b_size) - std::max(a, b);
}

std::int64_t gap(std::int64_t a, std::int64_t a_size, std::int64_t b, std::int64_t b_size) {
    return std::max<std::int64_t>(0, -overlap(a, a_size, b, b_size));
}

int clamped(int value, int low, int size, int extent) {
    // With low 0, size 1920 and extent 800, high is 1120, so a value of 1900 becomes 1120. An
    // extent larger than size puts high below low; the outer max then wins and the start edge
    // stays in view.
    const std::int64_t high = std::int64_t{low} + size - extent;
    return static_cast<int>(std::max<std::int64_t>(low, std::min<std::int64_t>(value, high)));
}

} // namespace

ScreenArea place_window(ScreenArea wanted, const std::vector<ScreenArea>& monitors) {
    const ScreenArea* nearest = nullptr;
    std::int64_t nearest_distance = std::numeric_limits<std::int64_t>::max();
    for (const ScreenArea& monitor : monitors) {
        if (monitor.width <= 0 || monitor.height <= 0)
            continue;
        const std::int64_t across = overlap(wanted.x, wanted.width, monitor.x, monitor.width);
        const std::int64_t down = overlap(wanted.y, wanted.height, monitor.y, monitor.height);
        // Both parts must show on the same monitor; slivers on two do not add up. Content smaller
        // than the minimum has to show whole.
        if (across >= std::min(min_visible_width, wanted.width) &&
            down >= std::min(min_visible_height, wanted.height))
            return wanted;
        const std::int64_t dx = gap(wanted.x, wanted.width, monitor.x, monitor.width);
        const std::int64_t dy = gap(wanted.y, wanted.height, monitor.y, monitor.height);
        // Squared distance, kept from overflowing for far-off places.
        const std::int64_t distance =
            std::min<std::int64_t>(dx, 1 << 30) * std::min<std::int64_t>(dx, 1 << 30) +
            std::min<std::int64_t>(dy, 1 << 30) * std::min<std::int64_t>(dy, 1 << 30);
        // Strictly less, so the monitor listed first wins a tie.
        if (distance < nearest_distance) {
            nearest = &monitor;
            nearest_distance = distance;
        }
    }
    if (nearest == nullptr)
        return wanted;
    ScreenArea placed = wanted;
    placed.x = clamped(wanted.x, nearest->x, nearest->width, wanted.width);
    // Content 1060 high on a monitor of 1080 leaves room 20; content taller than the monitor
    // leaves 0.
    const int room = std::clamp(nearest->height - wanted.height, 0, caption_room);
    // The room is added to the top and taken off the height, so the lowest allowed place still
    // ends at the monitor's bottom edge.
    placed.y = clamped(wanted.y, nearest->y + room, nearest->height - room, wanted.height);
    return placed;
}
