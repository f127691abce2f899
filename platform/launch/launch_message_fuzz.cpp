// SPDX-License-Identifier: MIT
// Launch messages over arbitrary bytes.

#include "platform/launch/launch_message.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto request = parse_launch_message(bytes);
    if (!request)
        return 0;
    // The wire form is canonical: what parses encodes back to the same bytes.
    const auto again = encode_launch_message(*request);
    if (!again || !std::equal(again->begin(), again->end(), bytes.begin(), bytes.end()))
        __builtin_trap();
    return 0;
}
