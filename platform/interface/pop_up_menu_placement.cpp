// SPDX-License-Identifier: MIT
// Where a menu and its submenus open on the screen, from plain values.
#include "platform/interface/pop_up_menu.h"

#include <algorithm>

BPoint place_menu(BPoint at, BRect beside, float width, float height, BPoint screen) {
    if (screen.x <= 0 || screen.y <= 0)
        return at;
    BPoint where = at;
    // A submenu with room on neither side goes against the screen's right
    // edge, where it covers the least of the menu it came from.
    if (where.x + width > screen.x)
        where.x = !beside.IsValid()             ? at.x - width
                  : beside.left - width >= 0.0f ? beside.left - width
                                                : screen.x - width;
    if (where.y + height > screen.y)
        where.y = beside.IsValid() ? screen.y - height : at.y - height;
    where.x = std::max(0.0f, std::min(where.x, screen.x - width));
    where.y = std::max(0.0f, std::min(where.y, screen.y - height));
    return where;
}

SubmenuSpot place_submenu(BPoint menu_origin, BRect menu_bounds, float item_top, int32 scale) {
    const auto s = static_cast<float>(scale);
    const auto on_screen = [&](BPoint point) {
        return BPoint(menu_origin.x + point.x * s, menu_origin.y + point.y * s);
    };
    return SubmenuSpot{
        on_screen(BPoint(menu_bounds.right + 1, item_top)),
        BRect(on_screen(menu_bounds.LeftTop()),
              on_screen(BPoint(menu_bounds.right + 1, menu_bounds.bottom + 1))),
    };
}
