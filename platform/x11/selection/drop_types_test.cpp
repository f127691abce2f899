// SPDX-License-Identifier: MIT
#include "platform/x11/selection/drop_types.h"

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
        // A text of nothing but file URIs: its first line, which DropParts
        // makes the file; any other line keeps it text.
        {plain, "file:///tmp/one.rgb\r\nfile://localhost/tmp/two%20b.rgb",
         texts({"file:///tmp/one.rgb"})},
        {plain, "file:///tmp/one.rgb\nhttps://example.invalid/x",
         texts({"file:///tmp/one.rgb\nhttps://example.invalid/x"})},
        // A URI list gives its first local file; comments and other hosts
        // are skipped.
        {uri_list, "# from a file manager\r\nfile:///tmp/a.rgb\r\nfile://thishost/tmp/b.rgb\r\n",
         files({"/tmp/a.rgb"})},
        {uri_list, "not a uri\r\nfile://otherhost/tmp/o.rgb\r\nfile://thishost/tmp/b%20c.rgb",
         files({"/tmp/b c.rgb"})},
        {uri_list, "file://otherhost/tmp/a.rgb\r\nhttp://x/y", {}},
        {uri_list, "#", {}},
        // A file manager's Copy ends its list with the C string's NUL.
        {uri_list, std::string("file:///tmp/a.rgb\0", 18), files({"/tmp/a.rgb"})},
    };
    for (const ContentCase& c : cases)
        EXPECT_EQ(content_from(c.type, c.bytes, "thishost"), c.want)
            << drop_type_name(c.type) << " " << c.bytes;
}

// The same bytes give the same content however the transfer cuts them.
TransferContent in_pieces(DropType type, std::string_view bytes, std::size_t piece,
                          bool* settled_early = nullptr) {
    ContentCollector collector(type, "thishost");
    bool wanted = true;
    while (!bytes.empty() && wanted) {
        wanted = collector.add(bytes.substr(0, piece));
        bytes.remove_prefix(std::min(piece, bytes.size()));
    }
    if (settled_early != nullptr)
        *settled_early = !bytes.empty();
    return collector.finish();
}

TEST(ContentCollector, KeepsWhatADropCanUseAndStopsAsSoonAsItHasIt) {
    using enum DropType;
    const std::string many_lines = [] {
        std::string text;
        for (int i = 0; i < 70000; ++i) // beyond what a 16-bit line count holds
            text += "#FFAA33\r\n";
        return text;
    }();
    std::string cut_lines;
    for (int i = 0; i < 32; ++i)
        cut_lines += (cut_lines.empty() ? "" : "\n") + std::string("#FFAA33");
    const std::string junk_lines = [] {
        std::string list;
        while (list.size() < 200 * 1024)
            list += "http://host.invalid/far/away.rgb\r\n";
        return list;
    }();
    const std::string file_lines = [] {
        std::string list;
        while (list.size() < 200 * 1024)
            list += "file:///tmp/x.rgb\r\n";
        return list;
    }();
    std::string joined_files;
    while (joined_files.size() < 512)
        joined_files += "file:///tmp/x.rgb\n";
    const std::string one_long_line = "#123456" + std::string(1024 * 1024 - 7, 'x');
    // "é" is two bytes: the cut falls before it, not inside it.
    const std::string accented = std::string(255, 'a') + "\xc3\xa9tail";
    struct Case {
        DropType type;
        std::string bytes;
        TransferContent want;
        bool settles_early;
    } const cases[] = {
        // 32 lines of 7 bytes and their ends are 255 bytes: no end kept.
        {plain, many_lines, texts({cut_lines}), true},
        {utf8_string, one_long_line, texts({one_long_line.substr(0, 256)}), true},
        {utf8_plain, accented, texts({std::string(255, 'a')}), true},
        {string, std::string(300, '\xe9'), texts({[] {
             std::string e;
             for (int i = 0; i < 128; ++i)
                 e += "\xc3\xa9";
             return e;
         }()}),
         true},
        // A usable file after more than any single read.
        {uri_list, junk_lines + "file:///tmp/found.rgb\r\n" + junk_lines, files({"/tmp/found.rgb"}),
         true},
        {uri_list, "file:///tmp/first.rgb\r\n" + junk_lines, files({"/tmp/first.rgb"}), true},
        // A file list must be seen to its end to know it is one.
        {plain, file_lines, texts({"file:///tmp/x.rgb"}), false},
        // (known for no list at the '#')
        {plain, file_lines + "#00FF00", texts({joined_files.substr(0, 256)}), true},
        {x_color, std::string(8, '\x01'),
         [] {
             TransferContent c;
             c.colour = ColourChannels{0x0101, 0x0101, 0x0101, 0x0101};
             return c;
         }(),
         false},
        {x_color, std::string(100, '\x01'), {}, true},
    };
    for (const Case& c : cases) {
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{7}, std::size_t{65536}, c.bytes.size()}) {
            bool settled = false;
            EXPECT_EQ(in_pieces(c.type, c.bytes, piece, &settled), c.want)
                << drop_type_name(c.type) << " in pieces of " << piece << ": "
                << c.bytes.substr(0, 40);
            if (piece == 1) {
                EXPECT_EQ(settled, c.settles_early)
                    << drop_type_name(c.type) << " " << c.bytes.substr(0, 40);
            }
        }
    }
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
