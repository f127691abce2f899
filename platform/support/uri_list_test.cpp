// SPDX-License-Identifier: MIT
#include "platform/support/uri_list.h"

#include <gtest/gtest.h>

namespace {

// Checks path decoding, line splitting and list filtering against fixed texts. The host name is
// passed in as "myhost" or as empty, so the results do not depend on the machine that runs the
// tests. In the path table, nullopt marks a URI that must be turned down.
struct PathCase {
    const char* uri;
    std::optional<std::string> path;
};

TEST(LocalFilePath, LocalHostsOnlyWithEscapesDecoded) {
    // Rows fall into accepted hosts and spellings, then decoded escapes, then refusals for a
    // foreign host, a wrong scheme, a missing or relative path and a bad escape.
    const PathCase cases[] = {
        {"file:///home/me/red.rgb", "/home/me/red.rgb"},
        {"file://localhost/tmp/a%20b.rgb", "/tmp/a b.rgb"},
        {"file://LocalHost/x", "/x"},
        {"file://myhost/tmp/x", "/tmp/x"},
        {"file://MyHost/tmp/x", "/tmp/x"},
        {"FILE:///x", "/x"},
        {"file:/tmp/x", "/tmp/x"},
        {"file:///%C3%A9t%c3%A9", "/\xc3\xa9t\xc3\xa9"},
        {"file:///100%25", "/100%"},
        // A host that is only a prefix or an extension of ours is another machine.
        {"file://myho/tmp/x", std::nullopt},
        {"file://myhost.example/tmp/x", std::nullopt},
        {"file://otherhost/tmp/x", std::nullopt},
        {"http://localhost/x", std::nullopt},
        {"file:relative", std::nullopt},
        {"file://", std::nullopt},
        {"file://myhost", std::nullopt},
        {"file:", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz", std::nullopt},
        {"file:///nul%00byte", std::nullopt},
        {"#FFAA33", std::nullopt},
    };
    for (const PathCase& c : cases)
        EXPECT_EQ(local_file_path(c.uri, "myhost"), c.path) << c.uri;
}

// An empty this_host is never compared with the URI's host, so "myhost" has nothing to match.
TEST(LocalFilePath, UnknownHostNameMakesOnlyLocalhostLocal) {
    EXPECT_EQ(local_file_path("file://localhost/a", ""), "/a");
    EXPECT_EQ(local_file_path("file://myhost/a", ""), std::nullopt);
}

TEST(TextLines, LineEndsAndBlankLinesAreLeftOut) {
    const std::vector<std::string_view> want = {"a", " b ", "#c"};
    // Only line ends are removed here: " b " keeps its spaces and "#c" stays, because trimming and
    // comments are the business of uri_list_entries.
    EXPECT_EQ(text_lines("a\r\n\r\n b \n\n#c"), want);
    EXPECT_TRUE(text_lines("\r\n\n").empty());
}

TEST(UriListEntries, CommentsAndBlankLinesAreLeftOut) {
    const std::vector<std::string_view> want = {"file:///a", "file:///b c", "http://x/"};
    // Mixes both line ends and leaves the last line without one; the space inside "b c" must
    // survive the trimming.
    EXPECT_EQ(uri_list_entries("# made by a file manager\r\nfile:///a\r\n\r\n  file:///b c \r\n"
                               "#another\nhttp://x/"),
              want);
    EXPECT_TRUE(uri_list_entries("# only a comment").empty());
    EXPECT_TRUE(uri_list_entries("#").empty());
    EXPECT_TRUE(uri_list_entries("").empty());
    EXPECT_TRUE(uri_list_entries("\r\n\n").empty());
}

} // namespace
