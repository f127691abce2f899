#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes colour_name_table.cpp from the X11 colour table (rgb.txt).

Only the names are listed here; every value comes from rgb.txt.
Usage: generate_colour_names.py [RGB_TXT] > colour_name_table.cpp
"""
import sys

X11_NAMES = """
Aliceblue Antiquewhite Antiquewhite1 Antiquewhite2 Antiquewhite3 Antiquewhite4 Aquamarine1
Aquamarine2 Aquamarine3 Aquamarine4 Azure1 Azure2 Azure3 Azure4 Beige Bisque Bisque1 Bisque2
Bisque3 Bisque4 Black Blanchedalmond Blue1 Blue2 Blue3 Blue4 Blueviolet Brown Brown1 Brown2
Brown3 Brown4 Burlywood Burlywood1 Burlywood2 Burlywood3 Burlywood4 Cadetblue Cadetblue1
Cadetblue2 Cadetblue3 Cadetblue4 Chartreuse Chartreuse2 Chartreuse3 Chartreuse4 Chocolate
Chocolate1 Chocolate2 Chocolate3 Chocolate4 Coral Coral1 Coral2 Coral3 Coral4 Cornflowerblue
Cornsilk1 Cornsilk2 Cornsilk3 Cornsilk4 Cyan1 Cyan2 Cyan3 Cyan4 Darkgoldenrod Darkgoldenrod1
Darkgoldenrod2 Darkgoldenrod3 Darkgoldenrod4 Darkgreen Darkkhaki Darkolivegreen Darkolivegreen1
Darkolivegreen2 Darkolivegreen3 Darkolivegreen4 Darkorange Darkorange1 Darkorange2 Darkorange3
Darkorange4 Darkorchid Darkorchid1 Darkorchid2 Darkorchid3 Darkorchid4 Darksalmon Darkseagreen
Darkseagreen1 Darkseagreen2 Darkseagreen3 Darkseagreen4 Darkslateblue Darkslategray
Darkslategray1 Darkslategray2 Darkslategray3 Darkslategray4 Darkslategrey Darkturquoise
Darkviolet Deeppink Deeppink1 Deeppink2 Deeppink3 Deeppink4 Deepskyblue Deepskyblue1
Deepskyblue2 Deepskyblue3 Deepskyblue4 Dimgrey Dodgerblue Dodgerblue1 Dodgerblue2 Dodgerblue3
Dodgerblue4 Firebrick Firebrick1 Firebrick2 Firebrick3 Firebrick4 Floralwhite Forestgreen
Gainsboro Ghostwhite Gold1 Gold2 Gold3 Gold4 Goldenrod Goldenrod1 Goldenrod2 Goldenrod3
Goldenrod4 Green1 Green2 Green3 Green4 Greenyellow Honeydew1 Honeydew2 Honeydew3 Honeydew4
Hotpink1 Hotpink2 Hotpink3 Hotpink4 Indianred Indianred1 Indianred2 Indianred3 Indianred4
Ivory1 Ivory2 Ivory3 Ivory4 Khaki Khaki1 Khaki2 Khaki3 Khaki4 Lavender Lavenderblush1
Lavenderblush2 Lavenderblush3 Lavenderblush4 Lawngreen Lemonchiffon1 Lemonchiffon2
Lemonchiffon3 Lemonchiffon4 Lightblue Lightblue1 Lightblue2 Lightblue3 Lightblue4 Lightcoral
Lightcyan1 Lightcyan2 Lightcyan3 Lightcyan4 Lightgoldenrod Lightgoldenrod1 Lightgoldenrod2
Lightgoldenrod3 Lightgoldenrod4 Lightgoldenrodyellow Lightgray Lightgrey Lightpink Lightpink1
Lightpink2 Lightpink3 Lightpink4 Lightsalmon1 Lightsalmon2 Lightsalmon3 Lightsalmon4
Lightseagreen Lightskyblue Lightskyblue1 Lightskyblue2 Lightskyblue3 Lightskyblue4
Lightslateblue Lightslategrey Lightsteelblue Lightsteelblue1 Lightsteelblue2 Lightsteelblue3
Lightsteelblue4 Lightyellow1 Lightyellow2 Lightyellow3 Lightyellow4 Limegreen Linen Magenta1
Magenta2 Magenta3 Magenta4 Maroon Maroon1 Maroon2 Maroon3 Maroon4 Mediumaquamarine Mediumblue
Mediumorchid Mediumorchid1 Mediumorchid2 Mediumorchid3 Mediumorchid4 Mediumpurple
Mediumpurple1 Mediumpurple2 Mediumpurple3 Mediumpurple4 Mediumseagreen Mediumslateblue
Mediumspringgreen Mediumturquoise Mediumvioletred Midnightblue Mintcream Mistyrose1 Mistyrose2
Mistyrose3 Mistyrose4 Moccasin Navajowhite1 Navajowhite2 Navajowhite3 Navajowhite4 Navyblue
Oldlace Olivedrab Olivedrab1 Olivedrab2 Olivedrab3 Olivedrab4 Orange1 Orange2 Orange3 Orange4
Orangered1 Orangered2 Orangered3 Orangered4 Orchid Orchid1 Orchid2 Orchid3 Orchid4
Palegoldenrod Palegreen Palegreen1 Palegreen2 Palegreen3 Palegreen4 Paleturquoise
Paleturquoise1 Paleturquoise2 Paleturquoise3 Paleturquoise4 Palevioletred Palevioletred1
Palevioletred2 Palevioletred3 Palevioletred4 Papayawhip Peachpuff Peachpuff1 Peachpuff2
Peachpuff3 Peachpuff4 Peru Pink Pink1 Pink2 Pink3 Pink4 Plum Plum1 Plum2 Plum3 Plum4
Powderblue Purple Purple1 Purple2 Purple3 Purple4 Red1 Red2 Red3 Red4 Rosybrown Rosybrown1
Rosybrown2 Rosybrown3 Rosybrown4 Royalblue Royalblue1 Royalblue2 Royalblue3 Royalblue4
Saddlebrown Salmon Salmon1 Salmon2 Salmon3 Salmon4 Sandybrown Seagreen Seagreen1 Seagreen2
Seagreen3 Seagreen4 Seashell1 Seashell2 Seashell3 Seashell4 Sienna Sienna1 Sienna2 Sienna3
Sienna4 Skyblue Skyblue1 Skyblue2 Skyblue3 Skyblue4 Slateblue Slateblue1 Slateblue2 Slateblue3
Slateblue4 Slategray Slategray1 Slategray2 Slategray3 Slategray4 Slategrey Snow1 Snow2 Snow3
Snow4 Springgreen1 Springgreen2 Springgreen3 Springgreen4 Steelblue Steelblue1 Steelblue2
Steelblue3 Steelblue4 Tan Tan1 Tan2 Tan3 Tan4 Thistle Thistle1 Thistle2 Thistle3 Thistle4
Tomato Tomato1 Tomato2 Tomato3 Tomato4 Turquoise Turquoise1 Turquoise2 Turquoise3 Turquoise4
Violet Violetred Violetred1 Violetred2 Violetred3 Violetred4 Wheat Wheat1 Wheat2 Wheat3 Wheat4
White Whitesmoke Yellow1 Yellow2 Yellow3 Yellow4 Yellowgreen
""".split()

# Interface colours that have no X11 counterpart; values as the product defines them.
UI_COLOURS = [
    ("D8D8D8", "BeBackgroundGrey"),
    ("F0F0F0", "BeInactiveControlGrey"),
    ("0000E5", "BeFocusBlue"),
    ("FFFFFF", "BeHighlight"),
    ("989898", "BeShadow"),
    ("6C6C6C", "BeDarkShadow"),
    ("C2C2C2", "BeLightShadow"),
    ("E8E8E8", "BeButtonGrey"),
    ("7F7F7F", "BeInactiveGrey"),
    ("B2B2B2", "BeListSelectGrey"),
    ("FFCB00", "BeTitleBarYellow"),
    ("CBCBCB", "MacTitleGround"),
]


def key(name):
    return name.replace(" ", "").lower()


def read_rgb_txt(path):
    values = {}
    with open(path, encoding="latin-1") as f:
        for line in f:
            if line.startswith("!") or not line.strip():
                continue
            parts = line.split()
            r, g, b = (int(p) for p in parts[:3])
            values.setdefault(key(" ".join(parts[3:])), "%02X%02X%02X" % (r, g, b))
    return values


def grey_names():
    rest = sorted("Grey%d" % i for i in range(4, 101))
    return ["Grey1", "Grey2", "Grey3"] + rest


def read_key(name):
    # How typed names are compared: case, spaces and the spelling of grey
    # do not matter.
    return key(name).replace("gray", "grey")


# The named colours of CSS Color 4. Their values are X11's where X11 names
# them (gray is BEBEBE, green 00FF00), CSS's own for the names X11 lacks.
CSS_NAMES = """
aliceblue antiquewhite aqua aquamarine azure beige bisque black blanchedalmond blue blueviolet
brown burlywood cadetblue chartreuse chocolate coral cornflowerblue cornsilk crimson cyan
darkblue darkcyan darkgoldenrod darkgray darkgreen darkgrey darkkhaki darkmagenta
darkolivegreen darkorange darkorchid darkred darksalmon darkseagreen darkslateblue
darkslategray darkslategrey darkturquoise darkviolet deeppink deepskyblue dimgray dimgrey
dodgerblue firebrick floralwhite forestgreen fuchsia gainsboro ghostwhite gold goldenrod gray
green greenyellow grey honeydew hotpink indianred indigo ivory khaki lavender lavenderblush
lawngreen lemonchiffon lightblue lightcoral lightcyan lightgoldenrodyellow lightgray
lightgreen lightgrey lightpink lightsalmon lightseagreen lightskyblue lightslategray
lightslategrey lightsteelblue lightyellow lime limegreen linen magenta maroon
mediumaquamarine mediumblue mediumorchid mediumpurple mediumseagreen mediumslateblue
mediumspringgreen mediumturquoise mediumvioletred midnightblue mintcream mistyrose moccasin
navajowhite navy oldlace olive olivedrab orange orangered orchid palegoldenrod palegreen
paleturquoise palevioletred papayawhip peachpuff peru pink plum powderblue purple
rebeccapurple red rosybrown royalblue saddlebrown salmon sandybrown seagreen seashell sienna
silver skyblue slateblue slategray slategrey snow springgreen steelblue tan teal thistle
tomato turquoise violet wheat white whitesmoke yellow yellowgreen
""".split()
# The CSS colours an X11 table may lack (older rgb.txt files have none of
# these names).
CSS_OWN = {
    "aqua": "00FFFF", "crimson": "DC143C", "fuchsia": "FF00FF", "indigo": "4B0082",
    "lime": "00FF00", "olive": "808000", "rebeccapurple": "663399", "silver": "C0C0C0",
    "teal": "008080",
}


def aliases(values, table):
    """Names the table lacks, read as colours: X11 names whose X11 value is the
    table's row of the same name numbered 1 (orange is orange1), then the CSS
    names still missing, with X11's value where X11 has the name and CSS's
    otherwise."""
    names = {read_key(n): (h, n) for h, n in reversed(table)}
    out = {}
    for x11_key, hex_text in values.items():
        k = read_key(x11_key)
        if k in names or k in out or k[-1:].isdigit():
            continue
        numbered = names.get(k + "1")
        if numbered and numbered[0] == hex_text:
            out[k] = hex_text
    assert len(CSS_NAMES) == 148, len(CSS_NAMES)
    for name in CSS_NAMES:
        k = read_key(name)
        if k not in names and k not in out:
            # Where X11 has the name, its colour wins, as the table's rows do.
            out[k] = values.get(key(name)) or CSS_OWN[name]
    return sorted(out.items())


def rows(rgb_txt):
    values = read_rgb_txt(rgb_txt)
    out = [(values[key(n)], n) for n in X11_NAMES]
    out += [(values[key(n)], n) for n in grey_names()]
    out += UI_COLOURS
    return out


def main():
    rgb_txt = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/X11/rgb.txt"
    table = rows(rgb_txt)
    assert len(X11_NAMES) == 417 and len(table) == 529, len(table)
    print("// SPDX-License-Identifier: MIT")
    print("// Generated by colour/tools/generate_colour_names.py from the X11 colour table.")
    print("// Do not edit by hand; regenerate instead.")
    print()
    print('#include "colour/colour_names.h"')
    print()
    print("const ColourNameEntry cwn[] = {")
    for hex_text, name in table:
        print('    {"%s", "%s"},' % (hex_text, name))
    print('    {"NULL", "NULL"},')
    print("};")
    print()
    print("const std::size_t cwn_rows = sizeof(cwn) / sizeof(cwn[0]) - 1;")
    print()
    print("const ColourNameAlias cwn_aliases[] = {")
    for alias, name in aliases(read_rgb_txt(rgb_txt), table):
        print('    {"%s", "%s"},' % (alias, name))
    print("};")
    print()
    print("const std::size_t cwn_alias_count = sizeof(cwn_aliases) / sizeof(cwn_aliases[0]);")


if __name__ == "__main__":
    main()
