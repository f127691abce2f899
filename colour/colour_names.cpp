// SPDX-License-Identifier: MIT
#include "colour/colour_names.h"

std::string is_cwn(std::string_view hex) {
    for (const ColourNameEntry* row = cwn; std::string_view{row->hex} != "NULL"; ++row) {
        if (hex == row->hex)
            return row->name;
    }
    return std::string{hex};
}
