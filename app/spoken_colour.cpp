// SPDX-License-Identifier: MIT
#include "app/spoken_colour.h"

#include "colour/colour_names.h"
#include "colour/notation.h"

std::string colour_name_or_hex(rgb_color colour) {
    const std::string hex = get_colhexdata(colour);
    std::string name = is_cwn(hex);
    // is_cwn hands back the hex text itself for a colour without a name, so equality means unnamed
    // and the "#" is added here.
    return name == hex ? "#" + hex : name;
}

std::string colour_said(rgb_color colour) {
    const std::string hex = get_colhexdata(colour);
    const std::string name = is_cwn(hex);
    return name == hex ? "#" + hex : name + ", #" + hex;
}
