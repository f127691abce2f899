// SPDX-License-Identifier: MIT
#pragma once

// A menu that pops up at a point of the screen, in a window of its own that
// the desktop neither frames nor manages. While it is open every press and
// key goes to it: the pointer picks an item (press and release on it), the
// arrow keys move the highlight, Enter or Space chooses, and Escape or a
// press anywhere outside closes it without choosing.

#include "platform/interface/menu_item.h"
#include "platform/interface/view.h"

#include <memory>
#include <vector>

class BLooper;
class MessageQueue;

class BPopUpMenu : public BView {
public:
    explicit BPopUpMenu(const char* name);
    ~BPopUpMenu() override;

    // Takes ownership.
    bool AddItem(BMenuItem* item);
    int32 CountItems() const { return static_cast<int32>(items_.size()); }
    BMenuItem* ItemAt(int32 index) const;
    // Where the chosen item's message goes; held weakly, so a looper that
    // has gone meanwhile gets nothing.
    void SetTargetForItems(BLooper* target);

    // Opens the menu with its left-top corner at a point of the screen (in
    // screen pixels), moved as far as needed to lie on the screen. Returns at
    // once. Pre: the menu is in no window; from here it belongs to its own
    // window and is deleted when it closes. The chosen item's message is
    // posted after the menu has left the screen (and given the pointer back).
    void Go(BPoint screen_where);

    // The item under the highlight, -1 for none.
    int32 HighlightedIndex() const { return highlighted_; }

    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseUp(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void KeyDown(const char* bytes, int32 numBytes) override;

private:
    friend class MenuWindow;
    // Either button picks an item: a menu opened by a right click is often
    // used with the same button.
    bool takes_secondary_click() const override { return true; }
    float item_height() const;
    BRect item_frame(int32 index) const;
    int32 item_at(BPoint where) const;
    void highlight(int32 index);
    // The next enabled item from the highlight, step +1 or -1, wrapping.
    int32 next_enabled(int32 step) const;
    void choose(int32 index);
    void close();

    std::vector<std::unique_ptr<BMenuItem>> items_;
    std::weak_ptr<MessageQueue> target_;
    int32 highlighted_ = -1;
    bool pressed_inside_ = false;
    bool closing_ = false;
};
