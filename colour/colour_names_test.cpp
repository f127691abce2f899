// SPDX-License-Identifier: MIT
#include "colour/colour_names.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Checks the colour table's layout, the lookup by hex text, and that the committed table is what
// the generator script makes from the X11 colour list. Fixed row positions and the list of shared
// values pin down the order on which the first-match rule depends. The generator test writes a
// temporary file and compares it byte for byte, and is skipped where the X11 list is absent.
TEST(ColourNames, TableHas529RowsThenTheEndMarker) {
    // An assertion, so that a wrong row count ends the test before the fixed indexes below are
    // read.
    ASSERT_EQ(cwn_rows, 529u);
    EXPECT_STREQ(cwn[529].hex, "NULL");
    EXPECT_STREQ(cwn[529].name, "NULL");
    EXPECT_STREQ(cwn[0].name, "Aliceblue");
    EXPECT_STREQ(cwn[416].name, "Yellowgreen");
    EXPECT_STREQ(cwn[417].name, "Grey1");
    EXPECT_STREQ(cwn[420].name, "Grey10");
    EXPECT_STREQ(cwn[421].name, "Grey100");
    EXPECT_STREQ(cwn[517].name, "BeBackgroundGrey");
    EXPECT_STREQ(cwn[528].name, "MacTitleGround");
    for (std::size_t i = 0; i < cwn_rows; ++i) {
        const std::string hex = cwn[i].hex;
        EXPECT_EQ(hex.size(), 6u) << cwn[i].name;
        EXPECT_EQ(hex.find_first_not_of("0123456789ABCDEF"), std::string::npos) << cwn[i].name;
    }
}

// Besides plain hits and unnamed values, the cases cover lower-case digits, the end marker's own
// text, empty text, and one digit too few or too many. These must come back unchanged, which shows
// that the scan stops before the marker and matches whole texts.
TEST(ColourNames, LookupIsExactAndReturnsTheArgumentWhenUnnamed) {
    const std::pair<const char*, const char*> cases[] = {
        {"FF0000", "Red1"},
        {"FFFFFF", "White"},
        {"000000", "Black"},
        {"D8D8D8", "BeBackgroundGrey"},
        {"FAFAD2", "Lightgoldenrodyellow"},
        {"0000E5", "BeFocusBlue"},
        {"797979", "797979"},
        {"FF0A00", "FF0A00"},
        {"808080", "808080"},
        {"BEBEBE", "BEBEBE"},
        {"ffffff", "ffffff"},
        {"NULL", "NULL"},
        {"", ""},
        {"FF000", "FF000"},
        {"FF00000", "FF00000"},
    };
    for (const auto& [hex, name] : cases)
        EXPECT_EQ(is_cwn(hex), name) << hex;
}

// Every value with more than one name shows the earliest row's name.
TEST(ColourNames, FirstMatchWinsForEveryDuplicate) {
    const std::pair<const char*, const char*> shown[] = {
        {"66CDAA", "Aquamarine3"}, {"FFE4C4", "Bisque"},        {"0000CD", "Blue3"},
        {"8B4513", "Chocolate4"},  {"2F4F4F", "Darkslategray"}, {"FF1493", "Deeppink"},
        {"00BFFF", "Deepskyblue"}, {"696969", "Dimgrey"},       {"1E90FF", "Dodgerblue"},
        {"D3D3D3", "Lightgray"},   {"9ACD32", "Olivedrab3"},    {"FFDAB9", "Peachpuff"},
        {"CD853F", "Peru"},        {"2E8B57", "Seagreen"},      {"708090", "Slategray"},
        {"FF6347", "Tomato"},      {"FFFFFF", "White"},         {"F5F5F5", "Whitesmoke"},
        {"7F7F7F", "Grey50"},      {"C2C2C2", "Grey76"},        {"E8E8E8", "Grey91"},
        {"F0F0F0", "Grey94"},
    };
    for (const auto& [hex, name] : shown)
        EXPECT_EQ(is_cwn(hex), name) << hex;

    // And these are the only values named more than once.
    std::map<std::string, int> count;
    for (std::size_t i = 0; i < cwn_rows; ++i)
        ++count[cwn[i].hex];
    // Adds one for each value with several names, however many it has. The expected 22 is the
    // number of pairs in the list above, so a new shared value fails here until it is listed.
    int duplicated = 0;
    for (const auto& [hex, n] : count)
        duplicated += n > 1;
    EXPECT_EQ(duplicated, 22);
}

// Binary mode keeps line endings as they are, so the comparison sees the exact bytes. A file that
// cannot be opened reads as empty text.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(ColourNames, CommittedTableMatchesTheX11ColourTable) {
    const char* rgb_txt = "/usr/share/X11/rgb.txt";
    if (!std::filesystem::exists(rgb_txt))
        GTEST_SKIP() << rgb_txt << " is not installed";
    // The process id keeps test processes running side by side from writing to the same file.
    const auto out = std::filesystem::temp_directory_path() /
                     ("colour_names_" + std::to_string(::getpid()) + ".cpp");
    const std::string command = std::string{PYTHON_EXECUTABLE} + " " + GENERATOR_SCRIPT + " " +
                                rgb_txt + " > " + out.string();
    // A failed run ends the test here, so partial output is not compared.
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    // An expectation rather than an assertion, so the temporary file is still removed after a
    // mismatch.
    EXPECT_EQ(read_all(out), read_all(COMMITTED_TABLE));
    std::filesystem::remove(out);
}

} // namespace
