// SPDX-License-Identifier: MIT
// Hex parsing over arbitrary text.

#include "colour/colour_names.h"
#include "colour/notation.h"

#include <cstdint>
#include <cstdio>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rgb_color colour{9, 9, 9, 9};
    txt2col(text, &colour);
    if (colour.alpha != 0)
        __builtin_trap();
    // What is parsed must print back to a well-formed hex text.
    const auto hex = get_colhexdata(colour);
    if (hex.size() != 6)
        __builtin_trap();
    (void)is_cwn(hex);
    (void)is_cwn(text);
    return 0;
}
