// SPDX-License-Identifier: MIT
// Keys and a screen reader: while some client of the reader's registry
// listens for keystrokes, each key is asked about before it reaches the
// window, one at a time so that keys keep their order; a key a listener
// consumes (a screen reader's own command) never reaches it. Without a
// listener a key goes to the window as it always has.
#include "platform/display/display_core.h"

namespace {

// Keys held back at most while the listeners answer: each answer comes
// within the bridge's own time limit, so this is only a bound on memory.
constexpr std::size_t most_waiting_keys = 256;

} // namespace

void DisplayCore::device_key(SurfaceId id, DeviceKey key, std::optional<BMessage> typed) {
    const bool ask = keys_wanted_ && bridge_ != nullptr && bus_module_->a11y_key != nullptr;
    if (!ask && waiting_keys_.empty()) {
        if (typed)
            key_pressed(id, std::move(*typed));
        return;
    }
    if (waiting_keys_.size() >= most_waiting_keys)
        return; // dropped, as a keyboard buffer that is full drops keys
    waiting_keys_.push_back({id, std::move(key), std::move(typed)});
    ask_about_next_key();
}

void DisplayCore::ask_about_next_key() {
    while (!key_asked_ && !waiting_keys_.empty()) {
        const bool ask = keys_wanted_ && bridge_ != nullptr && bus_module_->a11y_key != nullptr;
        if (ask) {
            const WaitingKey& first = waiting_keys_.front();
            bus_a11y_key asked{};
            asked.type = first.key.pressed ? bus_key_pressed : bus_key_released;
            asked.keysym = static_cast<std::int32_t>(first.key.keysym);
            asked.keycode = first.key.keycode;
            asked.modifiers = first.key.modifiers;
            asked.timestamp = first.key.time;
            asked.text = first.key.text.c_str();
            asked.is_text = first.key.is_text;
            key_asked_ = true;
            if (bus_module_->a11y_key(bridge_, &asked, ++key_serial_))
                return;
            key_asked_ = false;
        }
        deliver_first_key(false);
    }
}

void DisplayCore::deliver_first_key(bool consumed) {
    WaitingKey first = std::move(waiting_keys_.front());
    waiting_keys_.pop_front();
    if (!consumed && first.typed)
        key_pressed(first.surface, std::move(*first.typed));
}

void DisplayCore::keys_wanted(void* context, bool wanted) {
    auto* link = static_cast<AccessibilityLink*>(context);
    const std::lock_guard guard(link->mutex);
    DisplayCore* core = link->core;
    if (core == nullptr)
        return;
    core->post([core, wanted](bool live) {
        if (!live)
            return;
        core->keys_wanted_ = wanted;
        core->ask_about_next_key();
    });
}

void DisplayCore::key_answered(void* context, std::uint64_t serial, bool consumed) {
    auto* link = static_cast<AccessibilityLink*>(context);
    const std::lock_guard guard(link->mutex);
    DisplayCore* core = link->core;
    if (core == nullptr)
        return;
    core->post([core, serial, consumed](bool live) {
        if (!live || !core->key_asked_ || serial != core->key_serial_)
            return;
        core->key_asked_ = false;
        core->deliver_first_key(consumed);
        core->ask_about_next_key();
    });
}
