// SPDX-License-Identifier: MIT
#pragma once

// A menu that pops up at a point of the screen, in a window of its own that
// the desktop neither frames nor manages. While it is open every press and
// key goes to it: the pointer picks an item (press and release on it), the
// arrow keys move the highlight, Enter or Space chooses, and Escape or a
// press anywhere outside closes it without choosing.
//
// An item with a submenu opens it beside itself when the pointer rests on
// it, on a click, or with Right, Enter or Space; the submenu then takes the
// keys until Left or Escape closes it (its menu stays open). A press outside
// every open menu closes them all. Separators and disabled items are passed
// over.

#include "platform/interface/menu_item.h"
#include "platform/interface/view.h"

#include <memory>
#include <vector>

class BLooper;
class MessageQueue;
struct MenuChain;

// Where a menu of width by height pixels opens for a point of the screen
// (pixels; a screen of 0 by 0 is unknown): below and right of it; where that
// leaves the screen, above or left of it instead, so that the pointer never
// starts on an item. A submenu (beside: its menu, on the screen) goes right
// of its menu, else left of it, else against the screen's right edge, and
// up as far as it must. Always on the screen where the screen is known.
BPoint place_menu(BPoint at, BRect beside, float width, float height, BPoint screen);

// Where a submenu opens from its item, before place_menu keeps it on the
// screen: at, level with the item and right of the menu, and beside, the
// menu's rectangle, both in screen pixels. The menu's window has its
// left-top at menu_origin (pixels), its bounds and the item's top are in
// units of scale pixels.
struct SubmenuSpot {
    BPoint at;
    BRect beside;
};
SubmenuSpot place_submenu(BPoint menu_origin, BRect menu_bounds, float item_top, int32 scale);

class BPopUpMenu : public BView {
public:
    explicit BPopUpMenu(const char* name);
    ~BPopUpMenu() override;

    // Takes ownership.
    bool AddItem(BMenuItem* item);
    int32 CountItems() const { return static_cast<int32>(items_.size()); }
    BMenuItem* ItemAt(int32 index) const;
    // Where the chosen item's message goes, from this menu and its
    // submenus; held weakly, so a looper that has gone meanwhile gets
    // nothing.
    void SetTargetForItems(BLooper* target);

    // Opens the menu with its left-top corner at a point of the screen (in
    // screen pixels), moved as far as needed to lie on the screen. Returns at
    // once. Pre: the menu is in no window; from here it belongs to its own
    // window and is deleted when it closes. The chosen item's message is
    // posted after every open menu has left the screen (and given the
    // pointer back). Opened from the keyboard, its first item is lit, as
    // the desktop's menus do.
    void Go(BPoint screen_where, bool from_keyboard = false);

    // The item under the highlight, -1 for none.
    int32 HighlightedIndex() const { return highlighted_; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    // Its items, the highlighted one focused and selected.
    AccessibleDescription describe_accessible() const override;

private:
    friend class MenuWindow;
    // Either button picks an item: a menu opened by a right click is often
    // used with the same button.
    bool takes_secondary_click() const override { return true; }
    float item_height() const;
    // An item's height: a separator is shorter.
    float height_of(int32 index) const;
    BRect item_frame(int32 index) const;
    // Room before the labels for the swatches, when an item has one.
    float swatch_space() const;
    int32 item_at(BPoint where) const;
    void highlight(int32 index);
    // The next enabled item from the highlight, step +1 or -1, wrapping.
    int32 next_enabled(int32 step) const;
    void choose(int32 index);
    // Sizes the menu and shows it in its own window with its left-top at
    // screen_where; beside is the screen rectangle (pixels) it flips to the
    // other side of when it does not fit right of it.
    // Returns the window's queue.
    std::weak_ptr<MessageQueue> open_at(BPoint screen_where, BRect beside);
    void open_submenu(int32 index, bool highlight_first);
    void close_submenu();
    // Closes this menu and every menu it opened or was opened from.
    void close();
    // Pre: a submenu. Leaves it for the menu it was opened from.
    void leave_to_parent();
    // Messages from the other menus of the chain (MenuWindow).
    void close_quietly();
    void submenu_closed(int32 generation);
    void close_chain();
    // A pointer event outside a submenu goes on to the menu it opened from,
    // converted to that menu's window; false for the first menu.
    bool forward_to_parent(const BMessage& message) const;

    std::vector<std::unique_ptr<BMenuItem>> items_;
    std::weak_ptr<MessageQueue> target_;
    std::shared_ptr<MenuChain> chain_;
    int32 highlighted_ = -1;
    bool pressed_inside_ = false;
    bool closing_ = false;
    // This menu as a submenu: the window of the menu it opened from, where
    // that window is on screen, and which of its submenus this is.
    std::weak_ptr<MessageQueue> parent_;
    BPoint parent_origin_;
    int32 generation_ = 0;
    // The submenu open from this menu, if any.
    std::weak_ptr<MessageQueue> child_;
    int32 child_index_ = -1;
    int32 child_generation_ = 0;
};
