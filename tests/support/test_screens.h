// SPDX-License-Identifier: MIT
#pragma once

// The screens geometry is tested on: every scale the windows are drawn at,
// on a screen of the usual size and on a small one. A screen is given in
// units, as its layout is: in pixels it is the scale times as large, as a
// real display of that scale is.

#include "platform/support/geometry.h"
#include "platform/support/support.h"

#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <tuple>

struct ScreenUnits {
    int32 width = 1280;
    int32 height = 800;
};

inline void PrintTo(const ScreenUnits& screen, std::ostream* out) {
    *out << screen.width << "x" << screen.height;
}

// A test's parameter: pixels per unit and the screen in units.
using ScaleAndScreen = std::tuple<int32, ScreenUnits>;

inline auto every_scale_and_screen() {
    return testing::Combine(testing::Values(int32{1}, int32{2}, int32{3}),
                            testing::Values(ScreenUnits{1280, 800}, ScreenUnits{800, 600}));
}

// "x2_800x600"
inline std::string scale_and_screen_name(const testing::TestParamInfo<ScaleAndScreen>& info) {
    const auto& [scale, screen] = info.param;
    return "x" + std::to_string(scale) + "_" + std::to_string(screen.width) + "x" +
           std::to_string(screen.height);
}
