// SPDX-License-Identifier: MIT
#pragma once

// Status codes, type codes and the integer names the platform layer speaks.
// 0 is success; every other status is an error. No exceptions cross the layer.

#include <cstdint>
#include <sys/types.h>

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using status_t = std::int32_t;
using type_code = std::uint32_t;

// Four-character code, first character in the most significant byte.
constexpr uint32 four_cc(const char (&code)[5]) {
    return (uint32(uint8(code[0])) << 24) | (uint32(uint8(code[1])) << 16) |
           (uint32(uint8(code[2])) << 8) | uint32(uint8(code[3]));
}

enum : status_t {
    B_OK = 0,
    B_NO_ERROR = 0,
    B_ERROR = -1,
    B_NO_MEMORY = -2,
    B_BAD_VALUE = -3,
    B_TIMED_OUT = -4,
    B_NAME_NOT_FOUND = -5,
    B_BAD_TYPE = -6,
    B_NO_INIT = -7,
    B_BUSY = -8,
    B_NOT_ALLOWED = -9,
    B_ENTRY_NOT_FOUND = -10,
    B_PERMISSION_DENIED = -11,
    B_NOT_SUPPORTED = -12,
    B_IO_ERROR = -13,
    B_BAD_DATA = -14,
    B_CANCELED = -15,
};

// Type codes of attributes and message fields.
inline constexpr type_code B_ANY_TYPE = four_cc("ANYT");
inline constexpr type_code B_RGB_COLOR_TYPE = four_cc("RGBC");
inline constexpr type_code B_STRING_TYPE = four_cc("CSTR");
inline constexpr type_code B_MIME_TYPE = four_cc("MIME");
inline constexpr type_code B_MIME_STRING_TYPE = four_cc("MIMS");
inline constexpr type_code B_REF_TYPE = four_cc("RREF");
inline constexpr type_code B_INT32_TYPE = four_cc("LONG");
inline constexpr type_code B_BOOL_TYPE = four_cc("BOOL");
inline constexpr type_code B_POINTER_TYPE = four_cc("PNTR");
inline constexpr type_code B_LARGE_ICON_TYPE = four_cc("ICON");
inline constexpr type_code B_MINI_ICON_TYPE = four_cc("MICN");

// Status for an errno value (positive), for the layer's Linux calls.
status_t status_from_errno(int error);
