// SPDX-License-Identifier: MIT
#include "platform/interface/pop_up_menu.h"

#include "platform/app/app_defs.h"
#include "platform/app/looper.h"
#include "platform/app/message_queue.h"
#include "platform/interface/window.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float padding = 10;      // left of the labels, right of the shortcuts
constexpr float shortcut_gap = 28; // between the longest label and the shortcuts
constexpr float border = 1;
constexpr rgb_color menu_background{240, 240, 240, 255};
constexpr rgb_color menu_border{110, 110, 110, 255};
constexpr rgb_color label_colour{20, 20, 20, 255};
constexpr rgb_color shortcut_colour{100, 100, 100, 255};
constexpr rgb_color highlight_colour{53, 132, 228, 255};
constexpr rgb_color highlight_text{255, 255, 255, 255};
constexpr rgb_color disabled_colour{160, 160, 160, 255};

} // namespace

// The menu's own window: a pop-up surface holding the menu as its only view.
// A press outside it closes the menu.
class MenuWindow : public BWindow {
public:
    MenuWindow(BRect frame, BPopUpMenu* menu)
        : BWindow(frame, menu->Name(), B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
          menu_(menu) {
        set_popup_surface();
        AddChild(menu);
        menu->MakeFocus(true);
    }

    void DispatchMessage(BMessage* message, BHandler* target) override {
        if (message->what == B_MOUSE_DOWN) {
            BPoint where;
            if (message->FindPoint("where", &where) == B_OK && !Bounds().Contains(where)) {
                menu_->close();
                return;
            }
        }
        BWindow::DispatchMessage(message, target);
    }

private:
    BPopUpMenu* menu_; // a child view, owned by the window
};

BPopUpMenu::BPopUpMenu(const char* name)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT_TOP, B_WILL_DRAW) {
    SetFontSize(12);
    SetViewColor(menu_background);
    SetLowColor(menu_background);
}

BPopUpMenu::~BPopUpMenu() = default;

bool BPopUpMenu::AddItem(BMenuItem* item) {
    if (item == nullptr)
        return false;
    items_.emplace_back(item);
    return true;
}

BMenuItem* BPopUpMenu::ItemAt(int32 index) const {
    if (index < 0 || index >= CountItems())
        return nullptr;
    return items_[static_cast<std::size_t>(index)].get();
}

void BPopUpMenu::SetTargetForItems(BLooper* target) {
    target_ = target != nullptr ? target->weak_queue() : std::weak_ptr<MessageQueue>();
}

float BPopUpMenu::item_height() const {
    float ascent = 0, descent = 0;
    font_metrics(&ascent, &descent);
    return std::ceil(ascent + descent) + 8;
}

BRect BPopUpMenu::item_frame(int32 index) const {
    const float top = border + static_cast<float>(index) * item_height();
    return BRect(border, top, Bounds().right - border, top + item_height() - 1);
}

int32 BPopUpMenu::item_at(BPoint where) const {
    for (int32 i = 0; i < CountItems(); ++i)
        if (item_frame(i).Contains(where))
            return i;
    return -1;
}

void BPopUpMenu::Go(BPoint screen_where) {
    if (Window() != nullptr || Parent() != nullptr)
        return;
    float labels = 0, shortcuts = 0;
    for (const auto& item : items_) {
        uint32 modifiers = 0;
        const char key = item->Shortcut(&modifiers);
        labels = std::max(labels, StringWidth(item->Label()));
        shortcuts = std::max(shortcuts, StringWidth(shortcut_text(key, modifiers).c_str()));
    }
    const float width = std::ceil(2 * border + 2 * padding + labels + shortcut_gap + shortcuts);
    const float height = 2 * border + static_cast<float>(CountItems()) * item_height();
    ResizeTo(width - 1, height - 1);

    // Below and right of the point; where that leaves the screen, above or
    // left of it instead, so that the pointer never starts on an item.
    const float scale = static_cast<float>(std::max<int32>(1, display_backend().scale()));
    const BPoint screen = display_backend().screen_size();
    BPoint where = screen_where;
    if (screen.x > 0 && screen.y > 0) {
        if (where.x + width * scale > screen.x)
            where.x = screen_where.x - width * scale;
        if (where.y + height * scale > screen.y)
            where.y = screen_where.y - height * scale;
        where.x = std::max(0.0f, std::min(where.x, screen.x - width * scale));
        where.y = std::max(0.0f, std::min(where.y, screen.y - height * scale));
    }
    auto* window =
        new MenuWindow(BRect(where.x, where.y, where.x + width - 1, where.y + height - 1), this);
    window->Show();
    // Without a thread of its own the menu cannot run: it goes, and the
    // window that asked for it carries on.
    if (window->Thread() < 0)
        window->Quit();
}

void BPopUpMenu::highlight(int32 index) {
    if (index == highlighted_)
        return;
    if (highlighted_ >= 0)
        Invalidate(item_frame(highlighted_));
    highlighted_ = index;
    if (highlighted_ >= 0)
        Invalidate(item_frame(highlighted_));
}

int32 BPopUpMenu::next_enabled(int32 step) const {
    const int32 count = CountItems();
    int32 at = highlighted_;
    for (int32 tried = 0; tried < count; ++tried) {
        at = at < 0 ? (step > 0 ? 0 : count - 1) : (at + step + count) % count;
        if (ItemAt(at)->IsEnabled())
            return at;
    }
    return -1;
}

void BPopUpMenu::close() {
    if (closing_ || Window() == nullptr)
        return;
    closing_ = true;
    Window()->Hide();
    Window()->Quit();
}

void BPopUpMenu::choose(int32 index) {
    BMenuItem* item = ItemAt(index);
    if (item == nullptr || !item->IsEnabled() || closing_)
        return;
    // Off the screen first: what the message starts (a pointer grab of its
    // own) must not meet the menu's.
    BMessage message = item->Message() != nullptr ? *item->Message() : BMessage();
    BWindow* window = Window();
    closing_ = true;
    if (window != nullptr)
        window->Hide();
    if (message.what != 0)
        if (const std::shared_ptr<MessageQueue> target = target_.lock())
            target->push(std::move(message), nullptr);
    if (window != nullptr)
        window->Quit();
}

void BPopUpMenu::Draw(BRect) {
    const BRect bounds = Bounds();
    stroke_with(bounds, menu_border);
    for (int32 i = 0; i < CountItems(); ++i) {
        const BMenuItem& item = *ItemAt(i);
        const BRect frame = item_frame(i);
        const bool lit = i == highlighted_ && item.IsEnabled();
        if (lit)
            fill_with(frame, highlight_colour);
        const BRect text(frame.left + padding, frame.top, frame.right - padding, frame.bottom);
        const rgb_color plain = item.IsEnabled() ? label_colour : disabled_colour;
        draw_label(item.Label(), text, alignment_hint::left, lit ? highlight_text : plain);
        uint32 modifiers = 0;
        const char key = item.Shortcut(&modifiers);
        if (key != 0)
            draw_label(shortcut_text(key, modifiers).c_str(), text, alignment_hint::right,
                       lit ? highlight_text : (item.IsEnabled() ? shortcut_colour : plain));
    }
}

void BPopUpMenu::MouseDown(BPoint where) {
    pressed_inside_ = true;
    highlight(item_at(where));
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
    if (index >= 0 && ItemAt(index)->IsEnabled())
        highlight(index);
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
    case B_ESCAPE:
        close();
        break;
    default:
        break;
    }
}
