// SPDX-License-Identifier: MIT
// The pop-up menu's input: the highlight the pointer and the keys move, and
// what a press, a release or a key does to the menu and its submenus.
#include "platform/app/app_defs.h"
#include "platform/interface/pop_up_menu.h"

// Turns pointer and key events into a moving highlight, open submenus and choices. highlight()
// repaints the item left and the one reached, and closes a submenu opened from another item.
// Presses and moves look up the item with item_at() and call open_submenu(), which does nothing
// for items without a submenu; keys step with next_enabled(). A release chooses only after a press
// this menu received.
void BPopUpMenu::highlight(int32 index) {
    if (index == highlighted_)
        return;
    if (highlighted_ >= 0)
        Invalidate(item_frame(highlighted_));
    highlighted_ = index;
    if (highlighted_ >= 0)
        Invalidate(item_frame(highlighted_));
    if (child_index_ >= 0 && child_index_ != index)
        close_submenu();
}

int32 BPopUpMenu::next_enabled(int32 step) const {
    const int32 count = CountItems();
    int32 at = highlighted_;
    for (int32 tried = 0; tried < count; ++tried) {
        // With 4 items, Down from 3 gives (3 + 1 + 4) % 4 = 0 and Up from 0 gives 3. Trying count
        // items at most ends the search when none is enabled.
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (ItemAt(at)->IsEnabled())
            return at;
    }
    return -1;
}

void BPopUpMenu::MouseDown(BPoint where) {
    pressed_inside_ = true;
    const int32 index = item_at(where);
    highlight(index);
    open_submenu(index, false);
}

void BPopUpMenu::MouseUp(BPoint where) {
    // The release of the press that opened the menu chooses nothing.
    if (!pressed_inside_)
        return;
    pressed_inside_ = false;
    const int32 index = item_at(where);
    if (index >= 0)
        choose(index);
}

void BPopUpMenu::MouseMoved(BPoint where, uint32, const BMessage*) {
    const int32 index = item_at(where);
    // Over a disabled item or the border the highlight stays, and with it an open submenu.
    if (index >= 0 && ItemAt(index)->IsEnabled()) {
        highlight(index);
        open_submenu(index, false);
    }
}

void BPopUpMenu::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes != 1)
        return;
    switch (bytes[0]) {
    case B_DOWN_ARROW:
        highlight(next_enabled(1));
        break;
    case B_UP_ARROW:
        highlight(next_enabled(-1));
        break;
    case B_HOME:
        // With no highlight, next_enabled() begins at the first item.
        highlight(-1);
        highlight(next_enabled(1));
        break;
    case B_END:
        highlight(-1);
        highlight(next_enabled(-1));
        break;
    case B_ENTER:
    case B_SPACE:
        choose(highlighted_);
        break;
    case B_RIGHT_ARROW:
        open_submenu(highlighted_, true);
        break;
    case B_LEFT_ARROW:
        if (generation_ > 0)
            leave_to_parent();
        break;
    case B_ESCAPE:
        if (generation_ > 0)
            leave_to_parent();
        else
            close();
        break;
    default:
        break;
    }
}
