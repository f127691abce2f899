// SPDX-License-Identifier: MIT
#include "platform/interface/font.h"

namespace {

// Defines the two shared 12-pixel fonts, regular and bold, behind global pointers.
constexpr BFont plain_font(false, 12);
constexpr BFont bold_font(true, 12);

} // namespace

const BFont* be_plain_font = &plain_font;
const BFont* be_bold_font = &bold_font;
