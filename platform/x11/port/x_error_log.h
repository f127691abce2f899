// SPDX-License-Identifier: MIT
#pragma once

// X errors that no part of the display was waiting for: each kind named once,
// with the request that caused it, so that a failure is seen without a
// repeated one flooding the console.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <xcb/xcb.h>

class XErrorLog {
public:
    // The console line for error (without the program's name), or none when
    // an error of the same code from the same request (major and minor
    // opcode) was named before.
    std::optional<std::string> note(const xcb_generic_error_t& error);

private:
    std::set<std::tuple<std::uint8_t, std::uint8_t, std::uint16_t>> seen_;
};
