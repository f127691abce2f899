// SPDX-License-Identifier: MIT
#include "platform/storage/node.h"
#include "store/colour_file.h"
#include "store/colour_file_reader.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Checks how a colour is read back from a file, first from bare text and then through real files
// in a scratch home. The first test hands strings to parse_colour_content; the fixture tests below
// it write files, set or omit the "RGBCOLOR" attribute, and compare the colour_origin that
// read_colour_file returns. Saved files carry alpha 255 while a colour parsed from content gets
// alpha 0, so the colour itself also shows which source was used.
TEST(ColourContent, OnlyTheExactColourFileFormIsAColour) {
    struct Case {
        std::string text;
        bool accepted;
        rgb_color colour;
    };
    // One text carries an explicit length of 7 so that its embedded zero byte stays in the string
    // instead of ending it.
    const Case cases[] = {
        {"#FF0A00", true, {255, 10, 0, 0}},
        {"#00ff00\n", true, {0, 255, 0, 0}},
        {"#aBcDeF", true, {0xAB, 0xCD, 0xEF, 0}},
        {"#FF0A00\n\n", false, {}},
        {"#FF0A00\r\n", false, {}},
        {"#FF0A00 ", false, {}},
        {"#FF0A0", false, {}},
        {"#FF0A000", false, {}},
        {"FF0A00", false, {}},
        {"#FF0G00", false, {}},
        {"#!/bin/", false, {}},
        {std::string("#FF\0A00", 7), false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from a recognisable value shows that a rejected text leaves the caller's colour
        // as it was.
        rgb_color colour{1, 2, 3, 4};
        EXPECT_EQ(parse_colour_content(c.text, &colour), c.accepted);
        const rgb_color untouched{1, 2, 3, 4};
        EXPECT_EQ(colour, c.accepted ? c.colour : untouched);
    }
}

class ColourFileReader : public ::testing::Test {
protected:
    ScratchHome home;
    std::string file(const std::string& name) const { return home.path(name); }
};

TEST_F(ColourFileReader, TheAttributeWinsOverTheContentAndTheContentStandsInForIt) {
    // With hex set and no name checked, 10, 20, 30 becomes the file name 0A141E.rgb.
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.root().string() + "/");
    const std::string saved = file("0A141E.rgb");
    write_file(file("copy.rgb"), "#0A141E"); // a copy that kept no attributes
    write_file(file("short.rgb"), "#102030\n");
    // Three bytes are fewer than an rgb_color holds, so the reader must fall back to the content.
    BNode(file("short.rgb").c_str()).WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3", 3);
    write_file(file("other.rgb"), "#102030");
    // Five bytes are enough: the reader asks for four and gets 1, 2, 3, 4, although the content is
    // a valid colour too.
    BNode(file("other.rgb").c_str()).WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3\4\5", 5);
    write_file(file("junk.rgb"), "#10203040");

    struct Case {
        std::string path;
        colour_origin origin;
        rgb_color colour;
    };
    const Case cases[] = {
        {saved, colour_origin::attribute, {10, 20, 30, 255}},
        {file("copy.rgb"), colour_origin::content, {10, 20, 30, 0}},
        {file("short.rgb"), colour_origin::content, {0x10, 0x20, 0x30, 0}},
        {file("other.rgb"), colour_origin::attribute, {1, 2, 3, 4}},
        {file("junk.rgb"), colour_origin::none, {}},
        {file("missing.rgb"), colour_origin::none, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        rgb_color colour{};
        EXPECT_EQ(read_colour_file(c.path, &colour), c.origin);
        if (c.origin != colour_origin::none) {
            EXPECT_EQ(colour, c.colour);
        }
    }
}

TEST_F(ColourFileReader, LinksAreFollowedToTheirTarget) {
    save_colour_file({10, 20, 30, 255}, false, false, true, false, home.root().string() + "/");
    write_file(file("copy.rgb"), "#FFAA33");
    // A relative target is resolved from the link's own directory, not from the working directory
    // of the test.
    ASSERT_EQ(symlink("0A141E.rgb", file("saved-link.rgb").c_str()), 0);
    ASSERT_EQ(symlink(file("copy.rgb").c_str(), file("copy-link.rgb").c_str()), 0);
    ASSERT_EQ(symlink("saved-link.rgb", file("link-to-link.rgb").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.rgb", file("dangling.rgb").c_str()), 0);

    rgb_color colour{};
    EXPECT_EQ(read_colour_file(file("saved-link.rgb"), &colour), colour_origin::attribute);
    EXPECT_EQ(colour, (rgb_color{10, 20, 30, 255}));
    EXPECT_EQ(read_colour_file(file("link-to-link.rgb"), &colour), colour_origin::attribute);
    EXPECT_EQ(read_colour_file(file("copy-link.rgb"), &colour), colour_origin::content);
    EXPECT_EQ(colour, (rgb_color{255, 170, 51, 0}));
    EXPECT_EQ(read_colour_file(file("dangling.rgb"), &colour), colour_origin::none);
}

// None of these may block or be read as a colour.
TEST_F(ColourFileReader, OnlyRegularFilesAreRead) {
    // Nothing opens this FIFO for writing, so a plain blocking open in the reader would hang the
    // test.
    ASSERT_EQ(mkfifo(file("fifo.rgb").c_str(), 0600), 0);
    ASSERT_EQ(mkdir(file("dir.rgb").c_str(), 0700), 0);
    ASSERT_EQ(symlink(file("fifo.rgb").c_str(), file("fifo-link.rgb").c_str()), 0);
    for (const std::string& path : {file("fifo.rgb"), file("fifo-link.rgb"), file("dir.rgb"),
                                    std::string("/dev/zero"), std::string("/dev/null")}) {
        SCOPED_TRACE(path);
        rgb_color colour{};
        // Calling this directly tests its own file type check, without the attribute lookup that
        // read_colour_file does first.
        EXPECT_FALSE(colour_from_content(path, &colour));
        EXPECT_EQ(read_colour_file(path, &colour), colour_origin::none);
    }
}

} // namespace
