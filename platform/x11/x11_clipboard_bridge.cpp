// SPDX-License-Identifier: MIT
// The clipboards, the drag out and the drops: the application's clipboard
// content to and from the selection machines' data.
#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/support/program_name.h"
#include "platform/x11/selection_owner.h"
#include "platform/x11/selection_requester.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_drag_out.h"
#include "platform/x11/xdnd_target.h"

#include <cstdio>

namespace {

// Sixteen bits a channel to the nearest of our eight, and back.
rgb_color eight_bit(const ColourChannels& c) {
    // 257 is 65535 / 255, and adding 128 first rounds to the nearest: 32767 gives 127, 32768 gives
    // 128, 65535 gives 255.
    const auto eight = [](std::uint16_t v) { return static_cast<uint8>((v + 128u) / 257u); };
    return rgb_color{eight(c.red), eight(c.green), eight(c.blue), eight(c.alpha)};
}

ColourChannels sixteen_bit(rgb_color c) {
    // Times 257 repeats the byte in both halves, 0x12 to 0x1212, so 255 reaches the full 65535 and
    // eight_bit() gives back the value it started from.
    const auto sixteen = [](uint8 v) { return static_cast<std::uint16_t>(v * 257u); };
    return ColourChannels{sixteen(c.red), sixteen(c.green), sixteen(c.blue), sixteen(c.alpha)};
}

} // namespace

// A colour travels in a message of its own, while texts and files are gathered into one. A drop
// that carries both kinds therefore delivers two messages, the colour first.
void X11Display::drop_arrived(SurfaceId id, const XdndDrop& drop) {
    const auto found = surfaces_.find(id);
    if (found == surfaces_.end())
        return;
    const BPoint where = window_point(drop.x, drop.y);
    if (drop.content.colour)
        deliver(found->second, colour_drop_message(eight_bit(*drop.content.colour), where));
    DropParts parts;
    for (const std::string& text : drop.content.texts)
        parts.add_text(text);
    for (const std::string& path : drop.content.files)
        parts.add_file(path);
    parts.set_where(where);
    BMessage message = parts.message();
    // A what of 0 means the parts came to no message, as when the drop held only a colour.
    if (message.what != 0)
        deliver(found->second, std::move(message));
}

namespace {

SelectionName selection_of(ClipboardName name) {
    return name == ClipboardName::primary ? SelectionName::primary : SelectionName::clipboard;
}

} // namespace

// The work is queued for the display thread, and held() is called once on each path: false when
// the request is not live, true after a release, otherwise with the answer of own().
void X11Display::write_clipboard(ClipboardName name, ClipboardContent content,
                                 std::function<void(bool held)> held) {
    post([this, name, content = std::move(content), held = std::move(held)](bool live) mutable {
        // Tested before anything else, because connection_ is null when the display never opened
        // or has been shut down.
        if (!live) {
            held(false);
            return;
        }
        if (!selection_owner_)
            selection_owner_ = std::make_unique<SelectionOwner>(
                connection_->port(), connection_->atoms(), connection_->root());
        // Empty content gives the selection up instead of owning it with nothing to offer. That
        // counts as success, so the caller hears true.
        if (content.empty()) {
            selection_owner_->release(selection_of(name));
            held(true);
            return;
        }
        SelectionData data;
        data.text = std::move(content.text);
        if (content.colour)
            data.colour = sixteen_bit(*content.colour);
        // own() has asked the server who holds it now, so the server has
        // taken it before held() lets the caller go on.
        const bool owned = selection_owner_->own(selection_of(name), std::move(data), user_time_);
        if (!owned)
            std::printf("%s: another program holds the clipboard\n", program_name());
        held(owned);
    });
}

// done is either answered at once with empty content or parked in clipboard_reads_, where
// clipboard_read() or fail_clipboard_reads() picks it up.
void X11Display::read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) {
    post([this, name, done = std::move(done)](bool live) mutable {
        if (!live) {
            done({});
            return;
        }
        if (!selection_requester_)
            selection_requester_ = std::make_unique<SelectionRequester>(
                connection_->port(), connection_->atoms(), connection_->root(),
                [this](SelectionResult result) { clipboard_read(result); });
        // Parked before the request is made, so that even an answer arriving from within request()
        // would find it waiting.
        clipboard_reads_[name].push_back(std::move(done));
        selection_requester_->request(selection_of(name), user_time_);
    });
}

// There is no callback: a drag that cannot start is dropped without a word to the caller. The
// surface is looked up by id when the request runs, as it may have closed since the call.
void X11Display::start_drag(SurfaceId id, ClipboardContent content) {
    post([this, id, content = std::move(content)](bool live) mutable {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end() || found->second.destroyed)
            return;
        // Released before the drag could start: there is nothing to drag.
        if ((found->second.buttons & 1) == 0)
            return;
        // Built with the display's keyboard_, which is why run() resets drag_out_ before keyboard_
        // at the end.
        if (!drag_out_)
            drag_out_ = std::make_unique<X11DragOut>(connection_->port(), connection_->atoms(),
                                                     connection_->root(), *keyboard_);
        SelectionData data;
        data.text = std::move(content.text);
        if (content.colour)
            data.colour = sixteen_bit(*content.colour);
        drag_out_->start(found->second.window, std::move(data), user_time_);
    });
}

// One result answers every read parked for that clipboard. Reads of the other clipboard stay
// parked.
void X11Display::clipboard_read(const SelectionResult& result) {
    const ClipboardName name =
        result.name == SelectionName::primary ? ClipboardName::primary : ClipboardName::clipboard;
    // Nobody may be waiting any more, for instance after fail_clipboard_reads() has answered them
    // all.
    const auto waiting = clipboard_reads_.find(name);
    if (waiting == clipboard_reads_.end())
        return;
    // The list is taken out of the map before any callback runs, so a read parked meanwhile starts
    // a fresh list and does not disturb the one being walked.
    std::vector<std::function<void(ClipboardContent)>> reads = std::move(waiting->second);
    clipboard_reads_.erase(waiting);
    ClipboardContent content;
    // These two failures print a line, and failure_reported tells the reader so. Any other status
    // but received gives empty content with no line printed.
    if (result.status == TransferStatus::timed_out || result.status == TransferStatus::too_large) {
        std::printf("clipboard not read: %s\n", transfer_status_text(result.status));
        content.failure_reported = true;
    }
    if (result.status == TransferStatus::received) {
        // The newline goes in only once there is text before it: "a" and "b" give "a\nb", while an
        // empty first part adds no blank line.
        for (const std::string& part : result.content.texts)
            content.text += (content.text.empty() ? "" : "\n") + part;
        if (result.content.colour)
            content.colour = eight_bit(*result.content.colour);
        content.files = result.content.files;
    }
    // Each callback takes its own copy of content, so one reader cannot change what the next one
    // gets.
    for (auto& done : reads)
        done(content);
}

// Both connection_lost() and the end of run() call this. The map is emptied before the callbacks
// run, so a second call finds nothing and no read is answered twice.
void X11Display::fail_clipboard_reads() {
    auto reads = std::move(clipboard_reads_);
    clipboard_reads_.clear();
    for (auto& [name, waiting] : reads)
        for (auto& done : waiting)
            done({});
}
