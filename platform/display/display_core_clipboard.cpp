// SPDX-License-Identifier: MIT
// The clipboards: held or not, and reads answered exactly once each.
#include "platform/display/display_core.h"
#include "platform/support/program_name.h"

#include <cstdio>

// Carries clipboard requests to the driver as posted work and brings the driver's reports back to
// stored callbacks. A request whose work finds the display not live calls its callback straight
// away. Otherwise reads wait per clipboard until clipboard_arrived or fail_clipboard_reads answers
// them, and loss watchers wait until clipboard_lost. Waiting lists are taken out of the shared
// maps before their callbacks run, which is what keeps a callback from being called twice.
void DisplayCore::write_clipboard(ClipboardName name, ClipboardContent content,
                                  std::function<void(bool held)> held) {
    post([this, name, content = std::move(content), held = std::move(held)](bool live) mutable {
        if (!live) {
            held(false);
            return;
        }
        // Asked before the content is moved into the driver. A refused empty content prints
        // nothing, though the caller still hears false.
        const bool empty = content.empty();
        const bool owned = driver_->own_clipboard(name, std::move(content));
        if (!owned && !empty)
            std::printf("%s: another program holds the clipboard\n", program_name());
        held(owned);
    });
}

void DisplayCore::watch_clipboard_loss(ClipboardName name, std::function<void()> lost) {
    post([this, name, lost = std::move(lost)](bool live) mutable {
        if (!live) {
            lost();
            return;
        }
        clipboard_loss_watchers_[name].push_back(std::move(lost));
    });
}

void DisplayCore::clipboard_lost(ClipboardName name) {
    std::vector<std::function<void()>> watchers;
    watchers.swap(clipboard_loss_watchers_[name]);
    for (const auto& lost : watchers)
        lost();
}

void DisplayCore::read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) {
    post([this, name, done = std::move(done)](bool live) mutable {
        if (!live) {
            done({});
            return;
        }
        // The driver may answer at once: the read waits before it asks.
        clipboard_reads_[name].push_back(std::move(done));
        driver_->read_clipboard(name);
    });
}

void DisplayCore::clipboard_arrived(ClipboardName name, ClipboardRead read) {
    ClipboardContent content;
    if (read.failure) {
        std::printf("%s: clipboard not read: %s\n", program_name(), read.failure->c_str());
        content.failure_reported = true;
    }
    // Parts "a" and "b" become "a\nb". The newline depends on the text gathered so far, so empty
    // parts at the front add none.
    for (const std::string& part : read.texts)
        content.text += (content.text.empty() ? "" : "\n") + part;
    content.colour = read.colour;
    content.files = std::move(read.files);
    answer_clipboard_reads(name, content);
}

// Reads of one clipboard made while one waits share its result.
void DisplayCore::answer_clipboard_reads(ClipboardName name, const ClipboardContent& content) {
    const auto waiting = clipboard_reads_.find(name);
    if (waiting == clipboard_reads_.end())
        return;
    // Taken out and erased first, so a second arrival for this clipboard finds nobody waiting.
    std::vector<std::function<void(ClipboardContent)>> reads = std::move(waiting->second);
    clipboard_reads_.erase(waiting);
    for (auto& done : reads)
        done(content);
}

void DisplayCore::fail_clipboard_reads() {
    auto reads = std::move(clipboard_reads_);
    clipboard_reads_.clear();
    for (auto& [name, waiting] : reads)
        for (auto& done : waiting)
            done({});
}
