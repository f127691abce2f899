// SPDX-License-Identifier: MIT
#include "colour/colour_names.h"

#include "colour/colour_spaces.h"
#include "colour/notation.h"

#include <vector>

// Searches the colour tables in both directions: from hex text to a name, from a typed name to hex
// text, and from an unnamed colour to the row at the smallest Lab distance. The scans run from the
// front, so row order decides which of several matches wins. Keys and Lab values for the rows are
// worked out at first use and kept in static locals for later calls.
std::string is_cwn(std::string_view hex) {
    for (const ColourNameEntry* row = cwn; std::string_view{row->hex} != "NULL"; ++row) {
        if (hex == row->hex)
            return row->name;
    }
    return std::string{hex};
}

namespace {

// A name as it is compared: lower case, no white space, "grey" for "gray".
// Empty when it holds anything but letters, digits and white space.
std::string name_key(std::string_view name) {
    std::string key;
    key.reserve(name.size());
    for (const char c : name) {
        if (c == ' ' || c == '\t')
            continue;
        if (c >= 'A' && c <= 'Z')
            key += static_cast<char>(c - 'A' + 'a');
        else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
            key += c;
        else
            return {};
    }
    // The replacement has the same length and no longer matches, so searching again from the same
    // place moves on to the next "gray".
    for (std::size_t at = key.find("gray"); at != std::string::npos; at = key.find("gray", at))
        key.replace(at, 4, "grey");
    return key;
}

struct RowLab {
    const char* name;
    Lab lab;
};

} // namespace

std::optional<std::string> cwn_hex_for_name(std::string_view typed) {
    // Turns long input away before a key is built from it.
    if (typed.size() > 64)
        return std::nullopt;
    const std::string key = name_key(typed);
    if (key.empty())
        return std::nullopt;
    // Entry i belongs to cwn[i]; the search below relies on the two running in step.
    static const std::vector<std::string> row_keys = [] {
        std::vector<std::string> keys;
        keys.reserve(cwn_rows);
        for (std::size_t i = 0; i < cwn_rows; ++i)
            keys.push_back(name_key(cwn[i].name));
        return keys;
    }();
    for (std::size_t i = 0; i < cwn_rows; ++i)
        if (row_keys[i] == key)
            return std::string{cwn[i].hex};
    for (std::size_t i = 0; i < cwn_alias_count; ++i)
        if (key == cwn_aliases[i].key)
            return std::string{cwn_aliases[i].hex};
    return std::nullopt;
}

std::string nearest_cwn(rgb_color colour, bool* exact) {
    const std::string hex = get_colhexdata(colour);
    std::string name = is_cwn(hex);
    // is_cwn hands its argument back when no row matches, so a result that differs from the hex
    // text means a named colour.
    if (exact != nullptr)
        *exact = name != hex;
    if (name != hex)
        return name;
    static const std::vector<RowLab> rows = [] {
        std::vector<RowLab> out;
        out.reserve(cwn_rows);
        for (std::size_t i = 0; i < cwn_rows; ++i) {
            rgb_color c{};
            txt2col(cwn[i].hex, &c);
            out.push_back({cwn[i].name, srgb_to_lab(to_unit(c))});
        }
        return out;
    }();
    const Lab lab = srgb_to_lab(to_unit(colour));
    double best = 0;
    const char* best_name = nullptr;
    for (const RowLab& row : rows) {
        const double d = ciede2000(lab, row.lab);
        // The null test takes the first row whatever its distance; after that the strict
        // comparison leaves the earlier row in place on a tie.
        if (best_name == nullptr || d < best) {
            best = d;
            best_name = row.name;
        }
    }
    return best_name;
}
