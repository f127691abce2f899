// SPDX-License-Identifier: MIT
#include "platform/interface/pop_up_menu.h"

#include "platform/app/app_defs.h"
#include "platform/app/looper.h"
#include "platform/app/message_queue.h"
#include "platform/interface/look_colours.h"
#include "platform/interface/window.h"

#include <algorithm>
#include <cmath>
#include <mutex>

namespace {

// Runs a pop-up menu and its submenus as a chain of windows, one per menu, that talk by posting
// messages to weakly held queues. Go() starts the chain; open_at() measures and places a menu and
// hands it to a MenuWindow, whose thread runs it. Submenus are copies, numbered by generation so
// that late reports can be told apart. To close, a menu sets closing_, lets go of its submenu,
// hides its window, tells its parent where needed and quits the window last. A choice made in a
// submenu travels up in the MenuChain, and the first menu posts it.
constexpr float padding = 10;      // left of the labels, right of the shortcuts
constexpr float shortcut_gap = 28; // between the longest label and the shortcuts
constexpr float border = 1;
constexpr float arrow_width = 8; // the submenu mark, in the shortcuts' column
constexpr float separator_height = 9;
constexpr float swatch_gap = 6; // between a swatch and its label

// Between the menus of one chain, each in its own window: a submenu is
// told to close by the menu that opened it; a submenu tells that menu it
// was left (Left, Escape) or that the chain is done (an item chosen, a
// press outside them all).
constexpr uint32 MENU_CLOSE_SUBMENU = four_cc("_MCS");
constexpr uint32 MENU_SUBMENU_CLOSED = four_cc("_MSC"); // "generation"
constexpr uint32 MENU_CLOSE_CHAIN = four_cc("_MCC");

void post_to(const std::weak_ptr<MessageQueue>& queue, BMessage message) {
    if (const std::shared_ptr<MessageQueue> target = queue.lock())
        target->push(std::move(message), nullptr);
}

// A fresh copy to open: an opened menu belongs to its window, while the
// item keeps its own.
BPopUpMenu* copy_of(const BPopUpMenu& menu) {
    // Recurses through the submenus, so the copy shares no item or message with the original and a
    // window may delete it. Target and highlight are not carried over: a submenu finds the target
    // through the chain.
    auto* copy = new BPopUpMenu(menu.Name());
    for (int32 i = 0; i < menu.CountItems(); ++i) {
        const BMenuItem& item = *menu.ItemAt(i);
        BMenuItem* twin = nullptr;
        if (item.IsSeparator()) {
            copy->AddItem(new BSeparatorItem);
            continue;
        }
        if (item.Submenu() != nullptr) {
            twin = new BMenuItem(copy_of(*item.Submenu()));
        } else {
            uint32 modifiers = 0;
            const char key = item.Shortcut(&modifiers);
            twin = new BMenuItem(
                item.Label(), item.Message() != nullptr ? new BMessage(*item.Message()) : nullptr,
                key, modifiers);
        }
        twin->SetEnabled(item.IsEnabled());
        if (const std::optional<rgb_color> swatch = item.Swatch())
            twin->SetSwatch(*swatch);
        if (item.AccessibleName() != item.Label())
            twin->SetAccessibleName(item.AccessibleName());
        twin->SetNote(item.Note());
        copy->AddItem(twin);
    }
    return copy;
}

} // namespace

// What the menus of one chain share: where the chosen message goes, and
// the message a submenu chose, which the first menu posts once every menu
// has left the screen.
struct MenuChain {
    // Set in Go() before the first window opens and only read after that, so it needs no lock.
    std::weak_ptr<MessageQueue> target;
    // Guards chosen, which a submenu writes in its window's thread and the first menu takes out in
    // its own.
    std::mutex mutex;
    BMessage chosen; // what 0: nothing
};

// The menu's own window: a pop-up surface holding the menu as its only view.
// A press outside it closes the menu; the pointer outside a submenu acts on
// the menu it was opened from.
class MenuWindow : public BWindow {
public:
    MenuWindow(BRect frame, BPopUpMenu* menu)
        : BWindow(frame, menu->Name(), B_TITLED_WINDOW, B_NOT_RESIZABLE | B_NOT_ZOOMABLE),
          menu_(menu) {
        set_popup_surface();
        AddChild(menu);
        menu->MakeFocus(true);
    }

    // Runs in the window's thread, so messages from the other menus reach menu_ in the same thread
    // as its input. The handled ones return at once, because the call may have closed the window
    // and deleted the menu.
    void DispatchMessage(BMessage* message, BHandler* target) override {
        switch (message->what) {
        case MENU_CLOSE_SUBMENU:
            menu_->close_quietly();
            return;
        case MENU_SUBMENU_CLOSED: {
            // No submenu has number 0, so a message without the field changes nothing in
            // submenu_closed().
            int32 generation = 0;
            message->FindInt32("generation", &generation);
            menu_->submenu_closed(generation);
            return;
        }
        case MENU_CLOSE_CHAIN:
            menu_->close_chain();
            return;
        case B_MOUSE_DOWN:
        case B_MOUSE_UP:
        case B_MOUSE_MOVED: {
            BPoint where;
            if (message->FindPoint("where", &where) != B_OK || Bounds().Contains(where))
                break;
            // The menu this one was opened from runs the same code on the forwarded event, so a
            // press outside them all climbs to the first menu, where forwarding fails and close()
            // runs. Moves and releases still go on to this window as well.
            const bool forwarded = menu_->forward_to_parent(*message);
            if (message->what == B_MOUSE_DOWN) {
                if (!forwarded)
                    menu_->close();
                return;
            }
            break;
        }
        default:
            break;
        }
        BWindow::DispatchMessage(message, target);
    }

private:
    BPopUpMenu* menu_; // a child view, owned by the window
};
BPopUpMenu::BPopUpMenu(const char* name)
    : BView(BRect(0, 0, 0, 0), name, B_FOLLOW_LEFT_TOP, B_WILL_DRAW) {
    SetFontSize(12);
    SetViewColor(look::menu_face);
    SetLowColor(look::menu_face);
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
    // The 8 leaves 4 above and 4 below the text, which Draw() and swatch_space() rely on for the
    // swatch. With ascent 11.2 and descent 3.1 the height is ceil(14.3) + 8 = 23.
    return std::ceil(ascent + descent) + 8;
}

float BPopUpMenu::height_of(int32 index) const {
    const BMenuItem* item = ItemAt(index);
    return item != nullptr && item->IsSeparator() ? separator_height : item_height();
}

// Rectangles include their last row, hence the -1. With items 23 high and a separator second, the
// frames run from 1 to 23, 24 to 32 and 33 to 55. The right side comes from Bounds(), so it holds
// only once open_at() has resized the view.
BRect BPopUpMenu::item_frame(int32 index) const {
    float top = border;
    for (int32 i = 0; i < index; ++i)
        top += height_of(i);
    return BRect(border, top, Bounds().right - border, top + height_of(index) - 1);
}

// One swatch indents all labels, so that they stay aligned. At an item height of 23 the room is 15
// for the swatch plus the gap of 6, so 21.
float BPopUpMenu::swatch_space() const {
    for (const auto& item : items_)
        if (item->Swatch())
            return item_height() - 8 + swatch_gap;
    return 0;
}

int32 BPopUpMenu::item_at(BPoint where) const {
    for (int32 i = 0; i < CountItems(); ++i)
        if (item_frame(i).Contains(where))
            return i;
    return -1;
}

void BPopUpMenu::Go(BPoint screen_where, bool from_keyboard) {
    if (Window() != nullptr || Parent() != nullptr)
        return;
    // The chain and the highlight must be in place before open_at(), since the window's thread
    // uses the menu from Show() on.
    chain_ = std::make_shared<MenuChain>();
    chain_->target = target_;
    if (from_keyboard)
        highlighted_ = next_enabled(1);
    open_at(screen_where, BRect());
}

std::weak_ptr<MessageQueue> BPopUpMenu::open_at(BPoint screen_where, BRect beside) {
    float labels = 0, shortcuts = 0;
    for (const auto& item : items_) {
        uint32 modifiers = 0;
        const char key = item->Shortcut(&modifiers);
        labels = std::max(labels, StringWidth(item->Label()));
        shortcuts = std::max(shortcuts, StringWidth(shortcut_text(key, modifiers).c_str()));
        shortcuts = std::max(shortcuts, StringWidth(item->Note().c_str()));
        if (item->Submenu() != nullptr)
            shortcuts = std::max(shortcuts, arrow_width);
    }
    // Labels of 90 and shortcuts of 40 without swatches give 2 + 20 + 0 + 90 + 28 + 40 = 180. A
    // view counts its last pixel, so it is resized to 179.
    const float width =
        std::ceil(2 * border + 2 * padding + swatch_space() + labels + shortcut_gap + shortcuts);
    float height = 2 * border;
    for (int32 i = 0; i < CountItems(); ++i)
        height += height_of(i);
    ResizeTo(width - 1, height - 1);

    const float scale = static_cast<float>(std::max<int32>(1, display_backend().scale()));
    const BPoint where = place_menu(screen_where, beside, width * scale, height * scale,
                                    display_backend().screen_size());
    auto* window =
        new MenuWindow(BRect(where.x, where.y, where.x + width - 1, where.y + height - 1), this);
    window->Show();
    // Without a thread of its own the menu cannot run: it goes, and the
    // window that asked for it carries on.
    if (window->Thread() < 0) {
        window->Quit();
        return {};
    }
    return window->weak_queue();
}

void BPopUpMenu::open_submenu(int32 index, bool highlight_first) {
    const BMenuItem* item = ItemAt(index);
    BWindow* window = Window();
    // The test against child_index_ keeps the submenu from being reopened at each pointer move
    // over its item.
    if (item == nullptr || item->Submenu() == nullptr || !item->IsEnabled() || closing_ ||
        window == nullptr || child_index_ == index)
        return;
    // Done before child_ is overwritten, as otherwise the old submenu would stay open with no way
    // for this menu to close it.
    close_submenu();
    BPopUpMenu* submenu = copy_of(*item->Submenu());
    submenu->chain_ = chain_;
    submenu->parent_ = window->weak_queue();
    submenu->parent_origin_ = window->ConvertToScreen(BPoint(0, 0));
    // Counting from 1 leaves 0 for the first menu, which is how the other methods tell a submenu.
    submenu->generation_ = ++child_generation_;
    if (highlight_first)
        submenu->highlighted_ = submenu->next_enabled(1);
    // Its first item level with this one.
    const SubmenuSpot spot = place_submenu(submenu->parent_origin_, Bounds(),
                                           item_frame(index).top - border, window->scale());
    child_ = submenu->open_at(spot.at, spot.beside);
    // Set even if the window could not start; the submenu is then not tried again until the
    // highlight leaves the item.
    child_index_ = index;
}

// Forgets the submenu without waiting for it, so another can open at once. It closes later in its
// own thread, and submenu_closed() ignores what it may still report.
void BPopUpMenu::close_submenu() {
    if (child_index_ < 0)
        return;
    post_to(child_, BMessage(MENU_CLOSE_SUBMENU));
    child_.reset();
    child_index_ = -1;
}

void BPopUpMenu::close() {
    if (closing_ || Window() == nullptr)
        return;
    // Set first: the other closing methods and choose() check it, so messages still in the queue
    // cannot close the menu twice.
    closing_ = true;
    close_submenu();
    Window()->Hide();
    if (generation_ > 0)
        post_to(parent_, BMessage(MENU_CLOSE_CHAIN));
    Window()->Quit();
}

void BPopUpMenu::leave_to_parent() {
    if (closing_ || Window() == nullptr)
        return;
    closing_ = true;
    close_submenu();
    Window()->Hide();
    BMessage left(MENU_SUBMENU_CLOSED);
    // Lets the parent clear child_index_ for this submenu, without which open_submenu() would
    // refuse to open the same item again.
    left.AddInt32("generation", generation_);
    post_to(parent_, std::move(left));
    Window()->Quit();
}

// Asked for by the menu that opened this one, which has already forgotten it, so nothing is
// reported back; close_submenu() passes the order on down the chain.
void BPopUpMenu::close_quietly() {
    if (closing_ || Window() == nullptr)
        return;
    closing_ = true;
    close_submenu();
    Window()->Hide();
    Window()->Quit();
}

void BPopUpMenu::submenu_closed(int32 generation) {
    // If submenu 1 leaves while submenu 2 is already open, its report carries 1 against a
    // child_generation_ of 2 and must not clear the newer one.
    if (generation != child_generation_ || child_index_ < 0)
        return; // an older submenu, closed since
    child_.reset();
    child_index_ = -1;
}

void BPopUpMenu::close_chain() {
    if (closing_ || Window() == nullptr)
        return;
    closing_ = true;
    child_.reset();
    child_index_ = -1;
    BWindow* window = Window();
    // Hidden before the parent hears of it, so that when the request reaches the first menu, those
    // that passed it on are off the screen.
    window->Hide();
    if (generation_ > 0) {
        post_to(parent_, BMessage(MENU_CLOSE_CHAIN));
    } else {
        BMessage chosen;
        {
            // Taken out under the lock but posted after it, so the lock is not held during the
            // push.
            std::lock_guard guard(chain_->mutex);
            std::swap(chosen, chain_->chosen);
        }
        if (chosen.what != 0)
            post_to(chain_->target, std::move(chosen));
    }
    window->Quit();
}

bool BPopUpMenu::forward_to_parent(const BMessage& message) const {
    if (generation_ == 0 || Window() == nullptr)
        return false;
    BPoint where;
    message.FindPoint("where", &where);
    const BPoint screen = Window()->ConvertToScreen(where);
    const auto scale = static_cast<float>(std::max<int32>(1, Window()->scale()));
    BMessage forwarded(message.what);
    // From screen pixels to the parent's units: with parent_origin_.x 300 and scale 2, a screen x
    // of 500 becomes (500 - 300) / 2 = 100.
    forwarded.AddPoint("where", BPoint((screen.x - parent_origin_.x) / scale,
                                       (screen.y - parent_origin_.y) / scale));
    int32 buttons = 0;
    if (message.FindInt32("buttons", &buttons) == B_OK)
        forwarded.AddInt32("buttons", buttons);
    post_to(parent_, std::move(forwarded));
    return true;
}

void BPopUpMenu::choose(int32 index) {
    BMenuItem* item = ItemAt(index);
    if (item == nullptr || !item->IsEnabled() || closing_)
        return;
    if (item->Submenu() != nullptr) {
        open_submenu(index, true);
        return;
    }
    // Off the screen first: what the message starts (a pointer grab of its
    // own) must not meet the menu's. A submenu leaves the message to the
    // first menu, which posts it once it has gone too.
    BMessage message = item->Message() != nullptr ? *item->Message() : BMessage();
    BWindow* window = Window();
    closing_ = true;
    close_submenu();
    if (window != nullptr)
        window->Hide();
    if (generation_ > 0) {
        {
            // In place before the parent is told, since the first menu takes it out when the
            // request arrives.
            std::lock_guard guard(chain_->mutex);
            chain_->chosen = std::move(message);
        }
        post_to(parent_, BMessage(MENU_CLOSE_CHAIN));
    } else if (message.what != 0) {
        post_to(chain_ != nullptr ? chain_->target : target_, std::move(message));
    }
    // Comes last, since the window owns the menu and nothing of it may be used afterwards.
    if (window != nullptr)
        window->Quit();
}

void BPopUpMenu::Draw(BRect) {
    const BRect bounds = Bounds();
    stroke_with(bounds, look::menu_border);
    const float swatches = swatch_space();
    for (int32 i = 0; i < CountItems(); ++i) {
        const BMenuItem& item = *ItemAt(i);
        const BRect frame = item_frame(i);
        if (item.IsSeparator()) {
            const float y = std::floor((frame.top + frame.bottom) / 2);
            fill_with(BRect(frame.left + padding / 2, y, frame.right - padding / 2, y),
                      look::menu_disabled);
            continue;
        }
        // A press can put the highlight on a disabled item, which is then not drawn as lit.
        const bool lit = i == highlighted_ && item.IsEnabled();
        if (lit)
            fill_with(frame, look::menu_highlight);
        if (const std::optional<rgb_color> swatch = item.Swatch()) {
            const float side = swatches - swatch_gap;
            const float top = frame.top + 4;
            const BRect square(frame.left + padding, top, frame.left + padding + side - 1,
                               top + side - 1);
            fill_with(square, rgb_color{swatch->red, swatch->green, swatch->blue, 255});
            stroke_with(square, look::menu_border);
        }
        const BRect text(frame.left + padding + swatches, frame.top, frame.right - padding,
                         frame.bottom);
        const rgb_color plain = item.IsEnabled() ? look::menu_text : look::menu_disabled;
        draw_label(item.Label(), text, alignment_hint::left,
                   lit ? look::menu_highlight_text : plain);
        uint32 modifiers = 0;
        const char key = item.Shortcut(&modifiers);
        const std::string right = key != 0 ? shortcut_text(key, modifiers) : item.Note();
        if (!right.empty())
            draw_label(right.c_str(), text, alignment_hint::right,
                       lit ? look::menu_highlight_text
                           : (item.IsEnabled() ? look::menu_shortcut : plain));
        if (item.Submenu() != nullptr) {
            // A small triangle pointing right, one column at a time.
            const float x = text.right - 4;
            const float y = std::floor((frame.top + frame.bottom) / 2);
            for (int step = 0; step < 4; ++step) {
                // The reach runs 3, 2, 1, 0, so the columns are 7, 5, 3 and 1 high.
                const auto reach = static_cast<float>(3 - step);
                fill_with(BRect(x + static_cast<float>(step), y - reach,
                                x + static_cast<float>(step), y + reach),
                          lit ? look::menu_highlight_text : plain);
            }
        }
    }
}

// Each item adds exactly one part, separators included, so a part's index equals its item's index.
AccessibleDescription BPopUpMenu::describe_accessible() const {
    AccessibleDescription description;
    for (int32 i = 0; i < CountItems(); ++i) {
        const BMenuItem& item = *ItemAt(i);
        AccessiblePart part;
        if (item.IsSeparator()) {
            part.role = AccessibleRole::separator;
            part.states = accessible_state::showing;
            part.frame = item_frame(i);
            description.parts.push_back(std::move(part));
            continue;
        }
        part.role = item.Submenu() != nullptr ? AccessibleRole::menu : AccessibleRole::menu_item;
        part.name = item.AccessibleName();
        part.states = accessible_state::selectable | accessible_state::showing;
        if (item.IsEnabled())
            part.states |= accessible_state::enabled | accessible_state::focusable;
        if (i == highlighted_)
            part.states |= accessible_state::focused | accessible_state::selected;
        if (item.Submenu() != nullptr)
            part.states |= accessible_state::has_submenu;
        uint32 modifiers = 0;
        const char key = item.Shortcut(&modifiers);
        // As menus give it: mnemonic;sequence;accelerator.
        const std::string accelerator = accessible_key_binding(key, modifiers);
        if (!accelerator.empty())
            part.key_binding = ";;" + accelerator;
        part.action = "click";
        part.frame = item_frame(i);
        description.parts.push_back(std::move(part));
    }
    return description;
}
