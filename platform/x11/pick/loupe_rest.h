// SPDX-License-Identifier: MIT
#pragma once

// When the loupe's boxed pixel has stayed the same colour for a moment, its
// colour is told once (for a screen reader to say): never once per motion,
// at most one colour a rest. On the display thread's deadline list.

#include "platform/display/deadlines.h"
#include "platform/support/rgb_color.h"

#include <functional>
#include <optional>

class LoupeRest : public DeadlineSource {
public:
    static constexpr auto rest = std::chrono::milliseconds(500);

    explicit LoupeRest(std::function<void(rgb_color)> resting) : resting_(std::move(resting)) {}

    // The loupe now boxes this colour (nothing: no pixel under it).
    void boxed(std::optional<rgb_color> colour, DeadlineClock::time_point now);
    // A new pick: what was told of the last one is forgotten.
    void reset();

    std::optional<DeadlineClock::time_point> next_deadline() const override;
    void on_deadline(DeadlineClock::time_point now) override;

private:
    std::function<void(rgb_color)> resting_;
    std::optional<rgb_color> boxed_;
    std::optional<DeadlineClock::time_point> since_;
    std::optional<rgb_color> told_;
};
