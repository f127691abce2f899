// SPDX-License-Identifier: MIT
#pragma once

// The look's colours, named by what they paint. Every control, menu and
// panel draws its fixed colours from here, so that the look is changed in
// one place; the rest is shaded from a view's own colours.

#include "platform/support/rgb_color.h"

namespace look {

// Windows and the alert's panel, and the labels on them.
inline constexpr rgb_color window_face{216, 216, 216, 255};
inline constexpr rgb_color label_text{20, 20, 20, 255};

// The alert's warning mark and the "!" on it.
inline constexpr rgb_color alert_mark{200, 60, 40, 255};
inline constexpr rgb_color alert_mark_text{255, 255, 255, 255};

// The inside of a box one types into or ticks, and what is in it.
inline constexpr rgb_color field_face{255, 255, 255, 255};
inline constexpr rgb_color field_text{0, 0, 0, 255};
inline constexpr rgb_color check_mark{30, 30, 30, 255};
inline constexpr rgb_color text_selection{0, 0, 229, 255};
inline constexpr rgb_color selected_text{255, 255, 255, 255};

// What has the keyboard: a field's frame, a label's underline, a cell's rings.
inline constexpr rgb_color focus_ring{0, 0, 229, 255};
// Around the focus rings of a colour cell, so that they show on blue too.
inline constexpr rgb_color focus_halo{255, 255, 255, 255};
// The frame of the current colour's cell: dark on light colours, light on dark.
inline constexpr rgb_color cell_mark_on_light{0, 0, 0, 255};
inline constexpr rgb_color cell_mark_on_dark{255, 255, 255, 255};

// Pop-up menus and their submenus.
inline constexpr rgb_color menu_face{240, 240, 240, 255};
inline constexpr rgb_color menu_border{110, 110, 110, 255};
inline constexpr rgb_color menu_text = label_text;
inline constexpr rgb_color menu_shortcut{100, 100, 100, 255};
inline constexpr rgb_color menu_disabled{160, 160, 160, 255};
inline constexpr rgb_color menu_highlight{53, 132, 228, 255};
inline constexpr rgb_color menu_highlight_text{255, 255, 255, 255};

} // namespace look
