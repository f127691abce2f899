// SPDX-License-Identifier: MIT
// The clipboards, the drag out and the drops: the display core's clipboard
// content to and from the selection machines' data.
#include "platform/x11/dnd/x11_drag_out.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"
#include "platform/x11/window/x11_connection.h"
#include "platform/x11/window/x11_display.h"

namespace {

// Sixteen bits a channel to the nearest of our eight, and back.
rgb_color eight_bit(const ColourChannels& c) {
    // 65535 is 255 * 257, so dividing by 257 maps full to full, and the added 128 rounds to the
    // nearest: 0x33B3 gives 0x33, 0x33B4 gives 0x34. The sum is unsigned int and cannot wrap at
    // 65535.
    const auto eight = [](std::uint16_t v) { return static_cast<uint8>((v + 128u) / 257u); };
    return rgb_color{eight(c.red), eight(c.green), eight(c.blue), eight(c.alpha)};
}

ColourChannels sixteen_bit(rgb_color c) {
    // Times 257 repeats the byte in both halves: 0x66 becomes 0x6666. eight_bit() turns each such
    // value back into the same byte.
    const auto sixteen = [](uint8 v) { return static_cast<std::uint16_t>(v * 257u); };
    return ColourChannels{sixteen(c.red), sixteen(c.green), sixteen(c.blue), sixteen(c.alpha)};
}

} // namespace

void X11Display::drop_arrived(SurfaceId id, const XdndDrop& drop) {
    DisplayDrop parts;
    if (drop.content.colour)
        parts.colour = eight_bit(*drop.content.colour);
    parts.texts = drop.content.texts;
    parts.files = drop.content.files;
    parts.where = window_point(drop.x, drop.y);
    sink_->dropped(id, std::move(parts));
}

namespace {

SelectionName selection_of(ClipboardName name) {
    return name == ClipboardName::primary ? SelectionName::primary : SelectionName::clipboard;
}

// Taken by value so that the text can be moved on; without a colour, data.colour stays unset.
SelectionData selection_data(ClipboardContent content) {
    SelectionData data;
    data.text = std::move(content.text);
    if (content.colour)
        data.colour = sixteen_bit(*content.colour);
    return data;
}

} // namespace

bool X11Display::own_clipboard(ClipboardName name, ClipboardContent content) {
    // Made once, by the first call for either clipboard, and then shared by both.
    if (!selection_owner_) {
        selection_owner_ = {*deadlines_, std::make_unique<SelectionOwner>(connection_->port(),
                                                                          connection_->atoms(),
                                                                          connection_->root())};
        // Set before the first own() below, so that no loss goes unreported. The callback holds
        // this; close() drops the owner while the display is still there.
        selection_owner_->on_lost([this](SelectionName lost) {
            sink_->clipboard_lost(lost == SelectionName::primary ? ClipboardName::primary
                                                                 : ClipboardName::clipboard);
        });
    }
    // Empty content gives the selection up instead of offering nothing to other programs, and
    // counts as success.
    if (content.empty()) {
        selection_owner_->release(selection_of(name));
        return true;
    }
    // own() has asked the server who holds it now, so the server has taken
    // it before held() lets the caller go on.
    return selection_owner_->own(selection_of(name), selection_data(std::move(content)),
                                 user_time_);
}

void X11Display::read_clipboard(ClipboardName name) {
    // One requester serves both clipboards, so its callback is set only here and clipboard_read()
    // tells them apart by the result's name.
    if (!selection_requester_)
        selection_requester_ = {*deadlines_,
                                std::make_unique<SelectionRequester>(
                                    connection_->port(), connection_->atoms(), connection_->root(),
                                    [this](SelectionResult result) { clipboard_read(result); })};
    // Nothing is returned here: the content reaches the sink through clipboard_read().
    selection_requester_->request(selection_of(name), user_time_);
}

void X11Display::start_drag(SurfaceId id, ClipboardContent content) {
    // An id without a surface starts no drag, and the caller is not told.
    const Surface* surface = find(id);
    if (surface == nullptr)
        return;
    // The drag is built on keyboard_, which open() has made by now; close() resets drag_out_
    // before keyboard_ for the same reason.
    if (!drag_out_)
        drag_out_ = {*deadlines_,
                     std::make_unique<X11DragOut>(connection_->port(), connection_->atoms(),
                                                  connection_->root(), *keyboard_)};
    drag_out_->start(surface->window, selection_data(std::move(content)), user_time_);
}

void X11Display::clipboard_read(const SelectionResult& result) {
    const ClipboardName name =
        result.name == SelectionName::primary ? ClipboardName::primary : ClipboardName::clipboard;
    ClipboardRead read;
    // Only these two ends carry a failure text. Any other status but received leaves read without
    // content or failure, so it looks like an empty clipboard.
    if (result.status == TransferStatus::timed_out || result.status == TransferStatus::too_large)
        read.failure = transfer_status_text(result.status);
    if (result.status == TransferStatus::received) {
        read.texts = result.content.texts;
        if (result.content.colour)
            read.colour = eight_bit(*result.content.colour);
        read.files = result.content.files;
    }
    // Sent whatever the status, so that each result handed in here gives the sink an answer, even
    // an empty one.
    sink_->clipboard_arrived(name, std::move(read));
}
