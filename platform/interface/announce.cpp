// SPDX-License-Identifier: MIT
#include "platform/interface/announce.h"

#include "platform/app/display_backend.h"

#include <mutex>

namespace {

// Passes each announcement to an optional sink and then to the display backend. The sink is copied
// under the mutex and called after its release, so it may itself announce or install another.
std::mutex sink_mutex;
AnnouncementSink& sink() {
    // Never deleted, so announcements made during static destruction still find it.
    static AnnouncementSink* const instance = new AnnouncementSink;
    return *instance;
}

} // namespace

void set_announcement_sink(AnnouncementSink next) {
    std::lock_guard guard(sink_mutex);
    sink() = std::move(next);
}

void announce(const std::string& text) {
    AnnouncementSink current;
    {
        std::lock_guard guard(sink_mutex);
        current = sink();
    }
    if (current)
        current(text);
    display_backend().announce(text);
}
