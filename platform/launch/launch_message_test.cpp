// SPDX-License-Identifier: MIT
#include "platform/launch/launch_message.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Kind = LaunchRequest::Kind;

// Hand-built wire bytes, so malformed messages can be written out directly.
struct Wire {
    Bytes bytes;
    Wire& raw(std::string_view s) {
        bytes.insert(bytes.end(), s.begin(), s.end());
        return *this;
    }
    Wire& u8(std::uint8_t v) {
        bytes.push_back(v);
        return *this;
    }
    Wire& u32(std::uint32_t v) {
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(v >> shift));
        return *this;
    }
    // Writes the true length; a case that needs a false one uses u32 and raw instead.
    Wire& path(std::string_view p) { return u32(static_cast<std::uint32_t>(p.size())).raw(p); }
};

// "SWL1", the body's true length, then the body.
Bytes framed(const Wire& body) {
    Wire w;
    w.raw("SWL1").u32(static_cast<std::uint32_t>(body.bytes.size()));
    w.bytes.insert(w.bytes.end(), body.bytes.begin(), body.bytes.end());
    return w.bytes;
}

// Starts at 1 since NUL is the one byte a path may not hold; the values above 127 show that none
// is altered on the way.
std::string every_byte_but_nul() {
    std::string s;
    for (int c = 1; c < 256; ++c)
        s.push_back(static_cast<char>(c));
    return s;
}

// Line breaks and bytes that are not UTF-8 must come back unchanged. The path of 200000 bytes has
// the length field 40 0D 03 00, so more than the low byte counts, and launch_max_paths paths sit
// exactly at the limit.
TEST(LaunchMessage, RoundTripsRequests) {
    const std::vector<LaunchRequest> cases = {
        {Kind::raise, {}},
        {Kind::open_files, {"/home/u/Red.rgb"}},
        {Kind::open_files, {"/a/line\nbreak.rgb", "/b/ spaced\tname ", "/c/\xff\xfe-not-utf8"}},
        {Kind::open_files, {every_byte_but_nul()}},
        {Kind::open_files, {std::string(200000, 'x')}},
        {Kind::open_files, std::vector<std::string>(launch_max_paths, "/p")},
        {Kind::picked_colour, {"#3366CC"}},
    };
    for (const auto& request : cases) {
        const auto bytes = encode_launch_message(request);
        // Has to stop the test on failure, as bytes is dereferenced next.
        ASSERT_TRUE(bytes) << request.paths.size();
        EXPECT_LE(bytes->size(), launch_max_message_size);
        EXPECT_EQ(parse_launch_message(*bytes), request) << request.paths.size();
    }
}

// Compares with hand-built bytes, since a round trip alone would not notice a change made alike in
// encoder and parser.
TEST(LaunchMessage, WireFormIsAsDocumented) {
    const auto bytes = encode_launch_message({Kind::open_files, {"/ab"}});
    EXPECT_EQ(bytes, framed(Wire().u8(1).u32(1).path("/ab")));
    EXPECT_EQ(encode_launch_message({Kind::raise, {}}), framed(Wire().u8(2).u32(0)));
    EXPECT_EQ(encode_launch_message({Kind::picked_colour, {"#3366CC"}}),
              framed(Wire().u8(3).u32(1).path("#3366CC")));
}

// The request with one path too many comes to 13 + 4097 * 6 = 24595 bytes, far below the size
// limit, so only the count can refuse it. The last case has a valid count and fails on size: 13 +
// 4 + 1048576.
TEST(LaunchMessage, EncoderRefusesWhatCannotBeSent) {
    const std::vector<LaunchRequest> cases = {
        {Kind::open_files, {}},
        {Kind::raise, {"/a"}},
        {Kind::picked_colour, {}},
        {Kind::picked_colour, {"#000000", "#FFFFFF"}},
        {Kind::open_files, {"/a", ""}},
        {Kind::open_files, {std::string("/a\0b", 4)}},
        {Kind::open_files, std::vector<std::string>(launch_max_paths + 1, "/p")},
        {Kind::open_files, {std::string(launch_max_message_size, 'x')}},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_FALSE(encode_launch_message(cases[i])) << "case " << i;
}

TEST(LaunchMessage, ParserRejectsMalformedMessages) {
    const Bytes good = framed(Wire().u8(1).u32(2).path("/a").path("/bc"));
    // The altered copies below prove something only if the unaltered message parses.
    ASSERT_TRUE(parse_launch_message(good));

    Bytes trailing = good;
    trailing.push_back(0);
    Bytes wrong_magic = good;
    wrong_magic[0] = 's';
    Bytes next_version = good;
    next_version[3] = '2';
    // The body is 18 bytes long, so one up or down changes only the low byte: the header then
    // announces 27 or 25 bytes where 26 are present.
    Bytes long_body_length = good;
    long_body_length[4] += 1;
    Bytes short_body_length = good;
    short_body_length[4] -= 1;
    Bytes huge_body_length = good;
    huge_body_length[4] = huge_body_length[5] = huge_body_length[6] = huge_body_length[7] = 0xff;

    // The name tells which case failed. "trailing byte inside body" passes the size check and
    // fails on the leftover byte; "count above paths" claims 3 with 12 bytes left, and 12 / 5 = 2
    // refuses it before any path is read.
    const struct {
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"empty", {}},
        {"magic only", Wire().raw("SWL1").bytes},
        {"header only", Wire().raw("SWL1").u32(0).bytes},
        {"trailing byte after body", trailing},
        {"trailing byte inside body", framed(Wire().u8(1).u32(1).path("/a").u8(0))},
        {"wrong magic", wrong_magic},
        {"other version", next_version},
        {"body length past end", long_body_length},
        {"body length short of end", short_body_length},
        {"huge body length", huge_body_length},
        {"body length over cap", Wire().raw("SWL1").u32(launch_max_message_size).bytes},
        {"kind 0", framed(Wire().u8(0).u32(1).path("/a"))},
        {"kind 4", framed(Wire().u8(4).u32(1).path("/a"))},
        {"a picked colour with two", framed(Wire().u8(3).u32(2).path("#000000").path("#FFFFFF"))},
        {"no count", framed(Wire().u8(1))},
        {"raise with a path", framed(Wire().u8(2).u32(1).path("/a"))},
        {"open with no path", framed(Wire().u8(1).u32(0))},
        {"count over cap", framed(Wire().u8(1).u32(launch_max_paths + 1).path("/a"))},
        {"huge count", framed(Wire().u8(1).u32(0xffffffff).path("/a"))},
        {"count above paths", framed(Wire().u8(1).u32(3).path("/a").path("/b"))},
        {"huge path length", framed(Wire().u8(1).u32(1).u32(0xffffffff).raw("/a"))},
        {"path length past body", framed(Wire().u8(1).u32(1).u32(3).raw("/a"))},
        {"zero-length path", framed(Wire().u8(1).u32(1).u32(0))},
        {"NUL in path", framed(Wire().u8(1).u32(1).path(std::string_view("/a\0b", 4)))},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(parse_launch_message(c.bytes)) << c.name;

    // Every cut of a good message is incomplete.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(parse_launch_message(std::span(good).first(n))) << "prefix " << n;
}

// A path of 4 bytes makes 13 + 4 + 4 = 21. The header alone is enough for an answer, so the limit
// is tested without a body: a body length equal to the maximum goes over it by the header's 8
// bytes.
TEST(LaunchMessage, HeaderAnnouncesWholeSize) {
    const auto bytes = *encode_launch_message({Kind::open_files, {"/abc"}});
    EXPECT_EQ(launch_message_size(std::span(bytes).first(launch_header_size)), bytes.size());
    EXPECT_FALSE(launch_message_size(std::span(bytes).first(launch_header_size - 1)));
    EXPECT_FALSE(launch_message_size(Wire().raw("SWL1").u32(launch_max_message_size).bytes));
    EXPECT_FALSE(launch_message_size(Wire().raw("XXXX").u32(1).bytes));
}

// An empty argument counts as none, so {""} still gives a raise. "../x.rgb" stays unresolved, and
// a cwd ending in a slash gets no second one.
TEST(LaunchMessage, ArgumentsBecomeAbsolutePaths) {
    const struct {
        std::vector<std::string> args;
        std::string cwd;
        LaunchRequest expected;
    } cases[] = {
        {{}, "/home/u", {Kind::raise, {}}},
        {{""}, "/home/u", {Kind::raise, {}}},
        {{"a.rgb", "/abs/b.rgb"}, "/home/u", {Kind::open_files, {"/home/u/a.rgb", "/abs/b.rgb"}}},
        {{"../x.rgb", "sub/y"}, "/", {Kind::open_files, {"/../x.rgb", "/sub/y"}}},
        {{"c.rgb"}, "/home/u/", {Kind::open_files, {"/home/u/c.rgb"}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(make_launch_request(c.args, c.cwd), c.expected) << c.cwd;
}

} // namespace
