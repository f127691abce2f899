// SPDX-License-Identifier: MIT
#include "platform/x11/drop_types.h"

#include <gtest/gtest.h>

namespace {

TransferContent texts(std::vector<std::string> t) {
    TransferContent c;
    c.texts = std::move(t);
    return c;
}

TransferContent files(std::vector<std::string> f) {
    TransferContent c;
    c.files = std::move(f);
    return c;
}

TEST(BestDropType, OurPreferenceWinsOverTheSourcesOrder) {
    using enum DropType;
    EXPECT_EQ(best_drop_type(std::vector{plain, uri_list}), uri_list);
    EXPECT_EQ(best_drop_type(std::vector{string, utf8_string, plain}), utf8_string);
    EXPECT_EQ(best_drop_type(std::vector{plain, utf8_plain}), utf8_plain);
    EXPECT_EQ(best_drop_type(std::vector{utf8_string, x_color}), x_color);
    EXPECT_EQ(best_drop_type(std::vector{string}), string);
    EXPECT_EQ(best_drop_type(std::vector<DropType>{}), std::nullopt);
}

struct ContentCase {
    DropType type;
    std::string bytes;
    TransferContent want;
};

TEST(ContentFrom, EachTypeAsADropDeliversIt) {
    using enum DropType;
    const ContentCase cases[] = {
        // Text: its non-blank lines, joined with "\n", as one text.
        {utf8_string, "#FFAA33", texts({"#FFAA33"})},
        {plain, "#FFAA33\r\n", texts({"#FFAA33"})},
        {utf8_plain, "a\r\n\r\nb\n", texts({"a\nb"})},
        {plain, "\r\n\n", {}},
        {utf8_string, "", {}},
        // STRING is ISO 8859-1: made UTF-8.
        {string, "caf\xe9", texts({"caf\xc3\xa9"})},
        // A text of nothing but file URIs stays text: DropParts makes it files.
        {plain, "file:///tmp/one.rgb\r\nfile://localhost/tmp/two%20b.rgb",
         texts({"file:///tmp/one.rgb\nfile://localhost/tmp/two%20b.rgb"})},
        {plain, "file:///tmp/one.rgb\nhttps://example.invalid/x",
         texts({"file:///tmp/one.rgb\nhttps://example.invalid/x"})},
        // A URI list gives its local files; comments and other hosts are skipped.
        {uri_list, "# from a file manager\r\nfile:///tmp/a.rgb\r\nfile://thishost/tmp/b.rgb\r\n",
         files({"/tmp/a.rgb", "/tmp/b.rgb"})},
        {uri_list, "not a uri\r\nfile:///tmp/a.rgb", files({"/tmp/a.rgb"})},
        {uri_list, "file://otherhost/tmp/a.rgb\r\nhttp://x/y", {}},
        {uri_list, "#", {}},
        // A file manager's Copy ends its list with the C string's NUL.
        {uri_list, std::string("file:///tmp/a.rgb\0", 18), files({"/tmp/a.rgb"})},
    };
    for (const ContentCase& c : cases)
        EXPECT_EQ(content_from(c.type, c.bytes, "thishost"), c.want)
            << drop_type_name(c.type) << " " << c.bytes;
}

TEST(ContentFrom, ManyLinesAreTakenWhole) {
    std::string dropped;
    const int lines = 70000; // beyond what a 16-bit line count holds
    for (int i = 0; i < lines; ++i)
        dropped += "#FFAA33\r\n";
    const TransferContent got = content_from(DropType::plain, dropped, "");
    ASSERT_EQ(got.texts.size(), 1u);
    EXPECT_EQ(got.texts[0].size(), lines * 8u - 1);
    EXPECT_TRUE(got.texts[0].starts_with("#FFAA33\n#FFAA33"));
}

TEST(XColor, FourNativeChannelsRoundTripAndOtherSizesAreRefused) {
    const ColourChannels colour{0x1234, 0xFFFF, 0x0000, 0x8000};
    const std::vector<std::uint8_t> bytes = x_color_bytes(colour);
    EXPECT_EQ(bytes.size(), 8u);
    EXPECT_EQ(parse_x_color(bytes), colour);
    const std::string as_text(bytes.begin(), bytes.end());
    EXPECT_EQ(content_from(DropType::x_color, as_text, "").colour, colour);

    EXPECT_EQ(parse_x_color(std::vector<std::uint8_t>(7)), std::nullopt);
    EXPECT_EQ(parse_x_color(std::vector<std::uint8_t>(9)), std::nullopt);
    EXPECT_TRUE(content_from(DropType::x_color, "#FFAA33", "").empty());
}

TEST(Latin1, ConvertsBothWaysAndReplacesWhatItCannotHold) {
    EXPECT_EQ(latin1_to_utf8("#FFAA33"), "#FFAA33");
    EXPECT_EQ(latin1_to_utf8("\xff\x80"), "\xc3\xbf\xc2\x80");
    const std::pair<const char*, const char*> cases[] = {
        {"#FFAA33", "#FFAA33"},    {"caf\xc3\xa9", "caf\xe9"},
        {"\xe2\x82\xac", "?"},     // the euro sign is beyond ISO 8859-1
        {"a\xc3", "a?"},           // cut short
        {"\x80x", "?x"},           // a stray continuation byte
        {"\xf0\x9f\x8e\xa8", "?"}, // four bytes
    };
    for (const auto& [utf8, latin1] : cases)
        EXPECT_EQ(utf8_to_latin1(utf8), latin1) << utf8;
}

} // namespace
