// SPDX-License-Identifier: MIT
#include "platform/display/deadlines.h"

#include <algorithm>

// Keeps plain pointers to the sources, finds their earliest deadline and passes the time on to
// them. The list owns nothing, so a source has to be removed before it dies.
void Deadlines::add(DeadlineSource& source) {
    sources_.push_back(&source);
}

void Deadlines::remove(DeadlineSource& source) {
    sources_.erase(std::remove(sources_.begin(), sources_.end(), &source), sources_.end());
}

std::optional<DeadlineClock::time_point> Deadlines::next() const {
    std::optional<DeadlineClock::time_point> earliest;
    for (const DeadlineSource* source : sources_)
        if (const auto due = source->next_deadline())
            earliest = earliest ? std::min(*earliest, *due) : *due;
    return earliest;
}

void Deadlines::fire(DeadlineClock::time_point now) {
    // A machine may end another's transfer: walk a copy.
    const std::vector<DeadlineSource*> sources = sources_;
    // Compares the pointer before using it, as a source removed during this walk may be destroyed
    // already.
    for (DeadlineSource* source : sources)
        if (std::find(sources_.begin(), sources_.end(), source) != sources_.end())
            source->on_deadline(now);
}
