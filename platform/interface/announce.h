// SPDX-License-Identifier: MIT
#pragma once

// What a screen reader should say as it appears: a notice, an alert, a
// pick's outcome. It goes to the display, which hands it to the screen
// reader's bridge when one runs (and drops it otherwise), and to a sink a
// test may install.

#include <functional>
#include <string>

using AnnouncementSink = std::function<void(const std::string& text)>;

// Replaces the sink (an empty one: announcements go nowhere). Any thread.
void set_announcement_sink(AnnouncementSink sink);
// Hands text to the sink, on the calling thread. Any thread.
void announce(const std::string& text);
