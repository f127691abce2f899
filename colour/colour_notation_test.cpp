// SPDX-License-Identifier: MIT
#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/colour_spaces.h"
#include "colour/notation.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <string>

namespace {

// Checks the reading and writing of colour notations, the colour-name lookup and the colour
// difference formula. The reading tests pass text through read, which turns the parsed colour into
// six hex digits or "none", so tables can hold plain strings for both outcomes. The writing tests
// go the other way: they pin the exact text for a few colours, then feed copied forms back through
// the same helper and expect the starting colour. The tests share no state and can run in any
// order.
std::string read(std::string_view text) {
    const std::optional<rgb_color> colour = read_colour_notation(text);
    return colour ? get_colhexdata(*colour) : "none";
}

// One row of the big reading table. Both members are C strings, so a text ends at its first NUL;
// texts with a NUL inside are tested apart, as std::string with an explicit length.
struct ReadCase {
    const char* text;
    const char* hex; // "none": not a notation
};

// Values from CSS Color 4's own examples and its test suite's references.
TEST(ColourNotationReading, EveryFormOtherProgramsWrite) {
    // Rows are grouped by notation, with refused neighbours next to accepted forms. Several
    // results show a rule in numbers: rgb(127.5 0 0) gives 80 because 127.5 rounds half up to 128;
    // hsl(1e9 ...) wraps to hue 280, two thirds of the way from blue to magenta, hence red AA;
    // hwb(0 60% 60%) exceeds 100% in sum, so it becomes the grey 60/120 = 0.5, again 128; and
    // X11's single digit a counts as 10/15 of full scale, which is 170 or AA.
    const ReadCase cases[] = {
        // Hex, with and without '#', and with an alpha byte.
        {"#aa5500", "AA5500"},
        {"  #aa5500 ", "AA5500"},
        {"\t\naa5500\r\n", "AA5500"},
        {"#AA5500FF", "AA5500"},
        {"aa550080", "AA5500"},
        {"#a50", "none"},
        {"#aa550", "none"},
        {"#aa5500f", "none"},
        {"GG0000", "none"},
        {"12", "none"},
        {"##aa5500", "none"},
        // rgb(): commas or spaces, numbers or percentages, alpha dropped.
        {"rgb(170, 85, 0)", "AA5500"},
        {"rgb(170,85,0)", "AA5500"},
        {"rgb(170 85 0)", "AA5500"},
        {"RGB(170 85 0 / 50%)", "AA5500"},
        {"rgba(170, 85, 0, 0.5)", "AA5500"},
        {"rgba(170 85 0)", "AA5500"},
        {"rgb(100%, 50%, 0%)", "FF8000"},
        {"rgb(49.06% 13.87% 15.9%)", "7D2329"},
        {"rgb(127.5 0 0)", "800000"},
        {"rgb(300, -20, 1e3)", "FF00FF"},
        {"rgb(1e999 0 0)", "FF0000"},
        {"rgb(1e-999 0 0)", "000000"},
        {"rgb(none 85 0)", "005500"},
        {"rgb(+170 .5e2 0)", "AA3200"},
        {"rgb ( 170 , 85 , 0 )", "AA5500"},
        {"rgb(170, 85, 0,)", "none"},
        {"rgb(170, 85 0)", "none"},
        {"rgb(170 85 0 0.5)", "none"},
        {"rgb(170, 85, 0 / 1)", "none"},
        {"rgb(170 85)", "none"},
        {"rgb(170 85 0 / 1 / 1)", "none"},
        {"rgb(170 85 0 / 1 2)", "none"},
        {"rgb(170deg 85 0)", "none"},
        {"rgb(170 85 0 / 1deg)", "none"},
        {"rgb(nan 0 0)", "none"},
        {"rgb(inf 0 0)", "none"},
        {"rgb(0x10 0 0)", "none"},
        {"rgb(1.2.3 0 0)", "none"},
        {"rgb(170 85 0", "none"},
        {"rgb(170 85 0))", "none"},
        {"rgb((170 85 0))", "none"},
        {"rgb(calc(170) 85 0)", "none"},
        {"rgb(170 85 0)x", "none"},
        {"rgb()", "none"},
        {"rgb", "none"},
        {"rbg(170 85 0)", "none"},
        // hsl(): hue in degrees or any angle unit, wrapping.
        {"hsl(120deg 100% 50%)", "00FF00"},
        {"hsl(120, 100%, 25%)", "008000"},
        {"hsla(120 100% 25% / 0.3)", "008000"},
        {"hsl(0.5turn 100% 50%)", "00FFFF"},
        {"hsl(3.14159265rad 100% 50%)", "00FFFF"},
        {"hsl(200grad 100% 50%)", "00FFFF"},
        {"hsl(-240 100% 50%)", "00FF00"},
        {"hsl(1e9 100% 50%)", "AA00FF"},
        {"hsl(30 100 33.3)", "AA5500"},
        {"hsl(30, 150%, -5%)", "000000"},
        {"hsl(none 0% 50%)", "808080"},
        {"hsl(30% 100% 50%)", "none"},
        // hsv(), which colour dialogs show.
        {"hsv(30, 100%, 66.7%)", "AA5500"},
        {"hsb(0 0% 100%)", "FFFFFF"},
        // hwb().
        {"hwb(0 0% 0%)", "FF0000"},
        {"hwb(120 0% 50%)", "008000"},
        {"hwb(0 60% 60%)", "808080"},
        {"hwb(30 0% 33.3%)", "AA5500"},
        // Oklch and Oklab, through linear sRGB; out of gamut clipped.
        {"oklch(51.975% 44.215% 142.495)", "008000"},
        {"oklch(80% 0.15 160)", "52DB9C"},
        {"oklch(50% 0.2 0)", "B4065F"},
        {"oklch(40.101% 0.12332 21.555)", "7D2329"},
        {"oklch(0.40101 0.12332 21.555deg / 0.5)", "7D2329"},
        {"oklch(0% 1.1 60)", "000000"},
        {"oklch(100% 110 60)", "FFFFFF"},
        {"oklch(70% 0.4 145)", "00D200"},
        {"oklch(50% -0.2 0)", "636363"},
        {"oklch(50% 0.2 10%)", "none"},
        {"oklab(40.101% 0.1147 0.0453)", "7D2329"},
        {"oklab(0.5 0 0)", "636363"},
        // CIE Lab and LCh as CSS reads them, against D50.
        {"lab(29.2345% 39.3825 20.0664)", "7D2329"},
        {"lab(29.2345 31.506% 16.05312%)", "7D2329"},
        {"lch(29.2345% 44.2 27)", "7D2329"},
        {"lch(52.2345% 72.2 56.2 / 0.5)", "C65D06"},
        {"lab(100 50 50)", "FFFFFF"},
        {"lab(-10 50 50)", "000000"},
        {"lch(50% 30 10%)", "none"},
        // color() in the spaces design tools export to.
        {"color(srgb 0.667 0.333 0)", "AA5500"},
        {"color(srgb 66.7% 33.3% 0% / 0.5)", "AA5500"},
        {"color(srgb-linear 0.402 0.0908 0)", "AA5500"},
        {"color(display-p3 0.9175 0.2003 0.1386)", "FF0000"},
        {"color(display-p3 0.5 0.5 0.5)", "808080"},
        {"color(display-p3 1 0 0)", "FF0000"},
        {"color(xyz-d65 0.9505 1 1.089)", "FFFFFF"},
        {"color(xyz-d50 0.9642 1 0.8251)", "FFFFFF"},
        {"color(rec2020 1 0 0)", "none"},
        {"color(srgb, 1, 0, 0)", "none"},
        {"color(srgb 1 0)", "none"},
        {"color(1 0 0)", "none"},
        // X11's own form.
        {"rgb:aa/55/00", "AA5500"},
        {"RGB:a/5/0", "AA5500"},
        {"rgb:aaaa/5555/0000", "AA5500"},
        {"rgb:aa/55", "none"},
        {"rgb:aa/55/00000", "none"},
        {"rgb:aa//00", "none"},
        {"rgb:gg/55/00", "none"},
        // Decimal components, as this window and many tools show them.
        {"170, 85, 0", "AA5500"},
        {"170,85,0", "AA5500"},
        {"170 85 0", "AA5500"},
        {"256, 0, 0", "none"},
        {"1, 2", "none"},
        {"1, 2, 3, 4", "none"},
        {"0001, 2, 3", "none"},
        // Names of the colour-name table, and X11's names for its rows.
        {"orange", "FFA500"},
        {"Light Sky Blue", "87CEFA"},
        {"gray85", "D9D9D9"},
        {"GREY85", "D9D9D9"},
        {"Lightslategray", "778899"},
        {"red", "FF0000"},
        {"Red1", "FF0000"},
        {"Be Background Grey", "D8D8D8"},
        {"Brown", "A52A2A"},
        // CSS names the table lacks, with their CSS values; where the table
        // or X11 has the name, theirs.
        {"rebeccapurple", "663399"},
        {"Navy", "000080"},
        {"teal", "008080"},
        {"dark grey", "A9A9A9"},
        {"grey", "BEBEBE"},
        {"green", "00FF00"},
        {"maroon", "B03060"},
        {"hotpink", "FF69B4"},
        {"Hotpink1", "FF6EB4"},
        {"orange!", "none"},
        {"or-ange", "none"},
        // Nothing at all.
        {"", "none"},
        {"   ", "none"},
        {"#", "none"},
        {"\xff\xfe", "none"},
    };
    // EXPECT rather than ASSERT, so one run reports each row that fails. The quotes around the
    // text make leading and trailing white space visible in the message.
    for (const auto& c : cases)
        EXPECT_EQ(read(c.text), c.hex) << '"' << c.text << '"';
}

// Every CSS colour name reads as its CSS colour, except where X11 has the
// name with another colour: there the X11 colour wins, as the window's own
// names show it.
TEST(ColourNotationReading, CssNamesReadAsCssUnlessX11NamesThemOtherwise) {
    // Names are written in lower case without spaces. A name that X11 gives another colour keeps
    // its row here; the colour expected for it comes from x11_differs below.
    const std::pair<const char*, const char*> css[] = {
        {"aliceblue", "F0F8FF"},
        {"antiquewhite", "FAEBD7"},
        {"aqua", "00FFFF"},
        {"aquamarine", "7FFFD4"},
        {"azure", "F0FFFF"},
        {"beige", "F5F5DC"},
        {"bisque", "FFE4C4"},
        {"black", "000000"},
        {"blanchedalmond", "FFEBCD"},
        {"blue", "0000FF"},
        {"blueviolet", "8A2BE2"},
        {"brown", "A52A2A"},
        {"burlywood", "DEB887"},
        {"cadetblue", "5F9EA0"},
        {"chartreuse", "7FFF00"},
        {"chocolate", "D2691E"},
        {"coral", "FF7F50"},
        {"cornflowerblue", "6495ED"},
        {"cornsilk", "FFF8DC"},
        {"crimson", "DC143C"},
        {"cyan", "00FFFF"},
        {"darkblue", "00008B"},
        {"darkcyan", "008B8B"},
        {"darkgoldenrod", "B8860B"},
        {"darkgray", "A9A9A9"},
        {"darkgreen", "006400"},
        {"darkgrey", "A9A9A9"},
        {"darkkhaki", "BDB76B"},
        {"darkmagenta", "8B008B"},
        {"darkolivegreen", "556B2F"},
        {"darkorange", "FF8C00"},
        {"darkorchid", "9932CC"},
        {"darkred", "8B0000"},
        {"darksalmon", "E9967A"},
        {"darkseagreen", "8FBC8F"},
        {"darkslateblue", "483D8B"},
        {"darkslategray", "2F4F4F"},
        {"darkslategrey", "2F4F4F"},
        {"darkturquoise", "00CED1"},
        {"darkviolet", "9400D3"},
        {"deeppink", "FF1493"},
        {"deepskyblue", "00BFFF"},
        {"dimgray", "696969"},
        {"dimgrey", "696969"},
        {"dodgerblue", "1E90FF"},
        {"firebrick", "B22222"},
        {"floralwhite", "FFFAF0"},
        {"forestgreen", "228B22"},
        {"fuchsia", "FF00FF"},
        {"gainsboro", "DCDCDC"},
        {"ghostwhite", "F8F8FF"},
        {"gold", "FFD700"},
        {"goldenrod", "DAA520"},
        {"gray", "808080"},
        {"green", "008000"},
        {"greenyellow", "ADFF2F"},
        {"grey", "BEBEBE"},
        {"honeydew", "F0FFF0"},
        {"hotpink", "FF69B4"},
        {"indianred", "CD5C5C"},
        {"indigo", "4B0082"},
        {"ivory", "FFFFF0"},
        {"khaki", "F0E68C"},
        {"lavender", "E6E6FA"},
        {"lavenderblush", "FFF0F5"},
        {"lawngreen", "7CFC00"},
        {"lemonchiffon", "FFFACD"},
        {"lightblue", "ADD8E6"},
        {"lightcoral", "F08080"},
        {"lightcyan", "E0FFFF"},
        {"lightgoldenrodyellow", "FAFAD2"},
        {"lightgray", "D3D3D3"},
        {"lightgreen", "90EE90"},
        {"lightgrey", "D3D3D3"},
        {"lightpink", "FFB6C1"},
        {"lightsalmon", "FFA07A"},
        {"lightseagreen", "20B2AA"},
        {"lightskyblue", "87CEFA"},
        {"lightslategray", "778899"},
        {"lightslategrey", "778899"},
        {"lightsteelblue", "B0C4DE"},
        {"lightyellow", "FFFFE0"},
        {"lime", "00FF00"},
        {"limegreen", "32CD32"},
        {"linen", "FAF0E6"},
        {"magenta", "FF00FF"},
        {"maroon", "800000"},
        {"mediumaquamarine", "66CDAA"},
        {"mediumblue", "0000CD"},
        {"mediumorchid", "BA55D3"},
        {"mediumpurple", "9370DB"},
        {"mediumseagreen", "3CB371"},
        {"mediumslateblue", "7B68EE"},
        {"mediumspringgreen", "00FA9A"},
        {"mediumturquoise", "48D1CC"},
        {"mediumvioletred", "C71585"},
        {"midnightblue", "191970"},
        {"mintcream", "F5FFFA"},
        {"mistyrose", "FFE4E1"},
        {"moccasin", "FFE4B5"},
        {"navajowhite", "FFDEAD"},
        {"navy", "000080"},
        {"oldlace", "FDF5E6"},
        {"olive", "808000"},
        {"olivedrab", "6B8E23"},
        {"orange", "FFA500"},
        {"orangered", "FF4500"},
        {"orchid", "DA70D6"},
        {"palegoldenrod", "EEE8AA"},
        {"palegreen", "98FB98"},
        {"paleturquoise", "AFEEEE"},
        {"palevioletred", "DB7093"},
        {"papayawhip", "FFEFD5"},
        {"peachpuff", "FFDAB9"},
        {"peru", "CD853F"},
        {"pink", "FFC0CB"},
        {"plum", "DDA0DD"},
        {"powderblue", "B0E0E6"},
        {"purple", "800080"},
        {"rebeccapurple", "663399"},
        {"red", "FF0000"},
        {"rosybrown", "BC8F8F"},
        {"royalblue", "4169E1"},
        {"saddlebrown", "8B4513"},
        {"salmon", "FA8072"},
        {"sandybrown", "F4A460"},
        {"seagreen", "2E8B57"},
        {"seashell", "FFF5EE"},
        {"sienna", "A0522D"},
        {"silver", "C0C0C0"},
        {"skyblue", "87CEEB"},
        {"slateblue", "6A5ACD"},
        {"slategray", "708090"},
        {"slategrey", "708090"},
        {"snow", "FFFAFA"},
        {"springgreen", "00FF7F"},
        {"steelblue", "4682B4"},
        {"tan", "D2B48C"},
        {"teal", "008080"},
        {"thistle", "D8BFD8"},
        {"tomato", "FF6347"},
        {"turquoise", "40E0D0"},
        {"violet", "EE82EE"},
        {"wheat", "F5DEB3"},
        {"white", "FFFFFF"},
        {"whitesmoke", "F5F5F5"},
        {"yellow", "FFFF00"},
        {"yellowgreen", "9ACD32"},
    };
    // Guards the table itself: a row lost or doubled in an edit changes the count and stops the
    // test, where the loop alone would pass with less covered.
    ASSERT_EQ(std::size(css), 148u);
    // The expected colours that replace the table's. For example, green is 008000 in the table
    // above but must read as 00FF00. A new name whose X11 colour wins over the CSS one needs an
    // entry here as well as its row.
    const std::map<std::string, std::string> x11_differs = {{"gray", "BEBEBE"},
                                                            {"grey", "BEBEBE"},
                                                            {"green", "00FF00"},
                                                            {"maroon", "B03060"},
                                                            {"purple", "A020F0"}};
    for (const auto& [name, hex] : css) {
        // A name found here is expected with its X11 colour, any other with the colour of its row.
        const auto x11 = x11_differs.find(name);
        // The two branches are a C string and a std::string, so the conditional yields a
        // std::string and the comparison is by content, not by pointer.
        EXPECT_EQ(read(name), x11 == x11_differs.end() ? hex : x11->second) << name;
    }
}

// Covers both sides of the 256-character limit, nesting, and NUL characters inside a text.
TEST(ColourNotationReading, LongAndBrokenTextIsNoNotation) {
    EXPECT_EQ(read(std::string(10000, 'a')), "none");
    // The limit counts the white space too. These 10007 characters are refused, although the
    // notation after the blanks is a good one.
    EXPECT_EQ(read(std::string(10000, ' ') + "#aa5500"), "none") << "past the longest notation";
    // 207 characters in all, within the limit, so the blanks are ignored as usual.
    EXPECT_EQ(read(std::string(200, ' ') + "#aa5500"), "AA5500");
    // 249 characters, so the text is parsed. The number is about 1.1e239, which a double still
    // holds, and clamps to 255 like any other component above the range.
    EXPECT_EQ(read("rgb(" + std::string(240, '1') + " 0 0)"), "FF0000") << "huge, clamped";
    // 240 characters, short enough to pass the length limit, so the refusal has to come from the
    // parsing. The same holds for the 210 characters of the next case.
    EXPECT_EQ(read(std::string(120, '(') + std::string(120, ')')), "none");
    EXPECT_EQ(read("rgb(" + std::string(100, '(') + "1 2 3" + std::string(100, ')') + ")"), "none");
    // The length 11 is given because construction from a plain C string would stop at the NUL and
    // test "rgb(1" instead. It must match the literal when that is edited.
    EXPECT_EQ(read(std::string("rgb(1\0 2 3)", 11)), "none");
    // The NUL at the end is the eighth character. It does not count as white space to be trimmed,
    // so a text that would otherwise be a fine hex colour is refused.
    EXPECT_EQ(read(std::string("#aa5500\0", 8)), "none");
}

// The hex reading keeps the texts it reads right, console line and all.
TEST(ColourNotationReading, OnlyTextTheHexReadingWouldMisreadIsHandedOnAsHex) {
    // "none" covers two outcomes here: the text is no notation ("GG0000", "12"), or its first
    // characters already give the right colour ("aa5500\n", "AA5500ff"). Two leading blanks are
    // enough to need handing on, since they shift the digits out of the six characters the hex
    // reading takes. The texts are std::string so that the last row can carry its NUL.
    const std::pair<std::string, const char*> cases[] = {
        {"rgb(170, 85, 0)", "#AA5500"},
        {"  #aa5500", "#AA5500"},
        {"orange", "#FFA500"},
        {"aa5500\n", "none"},
        {"#aa5500", "none"},
        {"AA5500ff", "none"},
        {"#aa550080", "none"},
        {"GG0000", "none"},
        {"12", "none"},
        {"170 85 0", "#AA5500"},
        {"Black", "#000000"},
        {"", "none"},
        {std::string("#000000\0", 8), "none"},
    };
    // An empty optional is turned into "none", which cannot be mistaken for a handed-on text, as
    // those begin with '#'.
    for (const auto& [text, handed] : cases)
        EXPECT_EQ(notation_as_hex_text(text).value_or("none"), handed) << '"' << text << '"';
}

// A colour with the exact text expected in three of the copied forms. The fourth number of the
// colour has no influence on these texts.
struct CopyCase {
    rgb_color colour;
    const char* hsl;
    const char* hsv;
    const char* oklch;
};

TEST(ColourNotationWriting, FormsUseNoMoreDecimalsThanReadingBackTakes) {
    // The expected texts show where the decimals stop. Grey 128 is 50.196% of 255, yet "50%" is
    // enough because 127.5 rounds up to 128. For 170, 85, 0 whole percentages fail: hsl at 33%
    // gives red 168.3, so 168, while 33.3% gives 169.8 and 84.9, which round to 170 and 85.
    // Likewise hsv at 67% would give 171, and 66.7% gives 170. Black, white and grey have no hue,
    // and it is written as 0.
    const CopyCase cases[] = {
        {{255, 0, 0, 0}, "hsl(0, 100%, 50%)", "hsv(0, 100%, 100%)", "oklch(62.8% 0.258 29.2)"},
        {{0, 0, 0, 0}, "hsl(0, 0%, 0%)", "hsv(0, 0%, 0%)", "oklch(0% 0 0)"},
        {{255, 255, 255, 0}, "hsl(0, 0%, 100%)", "hsv(0, 0%, 100%)", "oklch(100% 0 0)"},
        {{128, 128, 128, 0}, "hsl(0, 0%, 50%)", "hsv(0, 0%, 50%)", "oklch(60% 0 0)"},
        {{170, 85, 0, 0},
         "hsl(30, 100%, 33.3%)",
         "hsv(30, 100%, 66.7%)",
         "oklch(54.3% 0.136 54.1)"},
    };
    for (const auto& c : cases) {
        // Adds the colour's hex digits to a failure in this pass, since the expectations below
        // show only the differing texts.
        SCOPED_TRACE(get_colhexdata(c.colour));
        EXPECT_EQ(hsl_text(c.colour), c.hsl);
        EXPECT_EQ(hsv_text(c.colour), c.hsv);
        EXPECT_EQ(oklch_text(c.colour), c.oklch);
    }
    // This form writes the components as whole numbers, so there is no choice of decimals to
    // check.
    EXPECT_EQ(decimal_text({170, 85, 0, 0}), "170, 85, 0");
}

// The whole cube is checked by the round-trip benchmark; a sample here.
TEST(ColourNotationWriting, CopiedFormsReadBackAsTheSameColour) {
    // The fixed seed makes the engine repeat its sequence, so a failure can be reproduced. The
    // distribution's mapping is left to the standard library, so another library may draw other
    // colours.
    std::mt19937 random(23);
    // Drawn as int and cast below, because the standard does not allow uint8_t as the type of this
    // distribution.
    std::uniform_int_distribution<int> byte(0, 255);
    // 20000 draws out of 16777216 colours, roughly one in 840.
    for (int i = 0; i < 20000; ++i) {
        // Braced initialisers are evaluated from left to right, so the three draws go to red,
        // green and blue in that order with every compiler.
        const rgb_color c{static_cast<std::uint8_t>(byte(random)),
                          static_cast<std::uint8_t>(byte(random)),
                          static_cast<std::uint8_t>(byte(random)), 0};
        const std::string hex = get_colhexdata(c);
        // Covers the four forms of colour_notation.h and the two of notation.h. ASSERT ends the
        // test at the first mismatch; a broken form could otherwise print thousands of failures.
        for (const std::string& text : {hsl_text(c), hsv_text(c), oklch_text(c), decimal_text(c),
                                        rgb_function_text(c), hash_hex(c)})
            ASSERT_EQ(read(text), hex) << text;
    }
}

// Checks the name found and the exact flag apart, as a near colour gets a name too.
TEST(ColourNames, NearestNameByCiede2000) {
    bool exact = false;
    // The 9 in the fourth place must not matter: the match still counts as exact.
    EXPECT_EQ(nearest_cwn({255, 0, 0, 9}, &exact), "Red1");
    EXPECT_TRUE(exact);
    // One step off in red and green keeps the name but must clear the flag, which the call before
    // left true. So the function has to write both outcomes, not only set true.
    EXPECT_EQ(nearest_cwn({254, 1, 0, 0}, &exact), "Red1");
    EXPECT_FALSE(exact);
    EXPECT_EQ(nearest_cwn({170, 85, 0, 0}, &exact), "Darkorange4");
    // X11's Grey50 is 127, one step below 128, so it is the nearest grey but not an exact match.
    EXPECT_EQ(nearest_cwn({128, 128, 128, 0}, &exact), "Grey50");
    EXPECT_FALSE(exact);
    // The numbered greys are percentages: 47% of 255 is 119.85, so Grey47 is 120, nearer to 119
    // than Grey46 at 117.
    EXPECT_EQ(nearest_cwn({119, 119, 119, 0}, &exact), "Grey47");
}

// Sharma, Wu and Dalal's test pairs for CIEDE2000.
TEST(ColourSpaces, Ciede2000MatchesThePublishedPairs) {
    struct Pair {
        Lab x, y;
        double difference;
    };
    // The pairs aim at the awkward parts of the formula. The third sets a grey, which has no hue,
    // against a colour. In the fourth the hues are almost exactly opposite, so tiny changes in b
    // decide which way round the hue difference is taken.
    const Pair pairs[] = {
        {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
        {{50, 0, 0}, {50, -1, 2}, 2.3669},
        {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082},
    };
    for (const auto& p : pairs) {
        // The differences are given to four decimals, so the tolerance is half a unit of the last
        // one.
        EXPECT_NEAR(ciede2000(p.x, p.y), p.difference, 5e-5);
        // Swapping the colours must give the same difference, which catches a wrong sign or branch
        // in the hue handling.
        EXPECT_NEAR(ciede2000(p.y, p.x), p.difference, 5e-5);
    }
    // White of sRGB is the reference white of this Lab, so it must come out as 100, 0, 0. The a
    // and b values are 500 and 200 times the difference of two nearly equal numbers, which
    // magnifies small errors; their tolerance is wider than that of the lightness.
    const Lab white = srgb_to_lab(Srgb{1, 1, 1});
    EXPECT_NEAR(white.l, 100, 1e-4);
    EXPECT_NEAR(white.a, 0, 1e-3);
    EXPECT_NEAR(white.b, 0, 1e-3);
}

} // namespace
