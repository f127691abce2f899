// SPDX-License-Identifier: MIT
#pragma once

// The fixed table of named colours and its lookup by hex text.

#include "colour/rgb_color.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct ColourNameEntry {
    const char* hex;  // six upper-case hex digits, or "NULL" in the end marker
    const char* name; // "NULL" in the end marker
};

// 529 rows in display order, then the end marker {"NULL", "NULL"}.
extern const ColourNameEntry cwn[];
extern const std::size_t cwn_rows; // 529, the end marker not counted

// A name the table lacks that is read as a colour, never shown: an X11 name
// whose X11 value is that of the table's row numbered 1 ("orange" is
// Orange1), or a CSS colour name ("navy", "teal").
struct ColourNameAlias {
    const char* key; // lower case, no spaces, "grey" spelt so
    const char* hex; // six upper-case hex digits
};
extern const ColourNameAlias cwn_aliases[];
extern const std::size_t cwn_alias_count;

// Name of the first row whose hex text equals `hex` exactly (case-sensitive);
// `hex` itself when no row before the end marker matches.
std::string is_cwn(std::string_view hex);

// The hex text of a typed colour name: case, spaces and "gray" for "grey"
// do not matter ("Light Sky Blue", "gray85"); the table's names come first,
// then the aliases.
// Empty when no row is called so.
std::optional<std::string> cwn_hex_for_name(std::string_view typed);

// The table's name for a colour: the exact one (as is_cwn) where there is
// one, otherwise the perceptually nearest row's by CIEDE2000 (first row on a
// tie); *exact says which.
std::string nearest_cwn(rgb_color colour, bool* exact);
