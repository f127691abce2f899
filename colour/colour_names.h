// SPDX-License-Identifier: MIT
#pragma once

// The fixed table of named colours and its lookup by hex text.

#include <cstddef>
#include <string>
#include <string_view>

struct ColourNameEntry {
    const char* hex;  // six upper-case hex digits, or "NULL" in the end marker
    const char* name; // "NULL" in the end marker
};

// 529 rows in display order, then the end marker {"NULL", "NULL"}.
extern const ColourNameEntry cwn[];
extern const std::size_t cwn_rows; // 529, the end marker not counted

// Name of the first row whose hex text equals `hex` exactly (case-sensitive);
// `hex` itself when no row before the end marker matches.
std::string is_cwn(std::string_view hex);
