#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/storage/entry.h"

#include <gtest/gtest.h>

namespace {

struct UriCase {
    const char* uri;
    std::optional<std::string> path;
};

TEST(FileUriPath, DecodesLocalFileUrisAndRejectsOthers) {
    const UriCase cases[] = {
        {"file:///home/me/red.rgb", "/home/me/red.rgb"},
        {"file://localhost/tmp/a%20b.rgb", "/tmp/a b.rgb"},
        {"FILE:///x", "/x"},
        {"file:///%C3%A9t%c3%A9", "/\xc3\xa9t\xc3\xa9"},
        {"file:///100%25", "/100%"},
        {"file://otherhost/tmp/x", std::nullopt},
        {"http://localhost/x", std::nullopt},
        {"file:/tmp/x", std::nullopt},
        {"file://", std::nullopt},
        {"file:///bad%2", std::nullopt},
        {"file:///bad%zz", std::nullopt},
        {"file:///nul%00byte", std::nullopt},
        {"#FFAA33", std::nullopt},
    };
    for (const UriCase& c : cases)
        EXPECT_EQ(file_uri_path(c.uri), c.path) << c.uri;
}

std::vector<std::string> refs_of(const BMessage& message) {
    std::vector<std::string> paths;
    entry_ref ref;
    for (int32 i = 0; message.FindRef("refs", i, &ref) == B_OK; ++i)
        paths.push_back(ref.path);
    return paths;
}

std::string text_of(const BMessage& message) {
    const void* data = nullptr;
    ssize_t size = 0;
    if (message.FindData("text/plain", B_MIME_TYPE, &data, &size) != B_OK)
        return "<none>";
    return std::string(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

TEST(DropParts, TextLinesBecomeOneTextItem) {
    DropParts drop;
    drop.add_text("#FFAA33");
    drop.add_text("second line");
    const BMessage message = drop.message();
    EXPECT_EQ(message.what, B_SIMPLE_DATA);
    EXPECT_EQ(text_of(message), "#FFAA33\nsecond line");
    type_code type = 0;
    int32 count = 0;
    ASSERT_EQ(message.GetInfo("text/plain", &type, &count), B_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(refs_of(message).empty());
}

TEST(DropParts, TextThenFilesInOneMessage) {
    DropParts drop;
    drop.add_text("#FFAA33");
    drop.add_file("/x/one.rgb");
    drop.add_file("/x/two.rgb");
    const BMessage message = drop.message();
    EXPECT_EQ(text_of(message), "#FFAA33");
    EXPECT_EQ(refs_of(message), (std::vector<std::string>{"/x/one.rgb", "/x/two.rgb"}));
}

TEST(DropParts, TextOfOnlyFileUrisIsAFileDrop) {
    DropParts drop;
    drop.add_text("file:///tmp/one.rgb\r\n");
    drop.add_text("file://localhost/tmp/two%20b.rgb");
    const BMessage message = drop.message();
    EXPECT_EQ(message.what, B_SIMPLE_DATA);
    EXPECT_EQ(refs_of(message), (std::vector<std::string>{"/tmp/one.rgb", "/tmp/two b.rgb"}));
    EXPECT_EQ(text_of(message), "<none>");
}

TEST(DropParts, OneLineThatIsNoFileUriKeepsTheWholeDropText) {
    DropParts drop;
    drop.add_text("file:///tmp/one.rgb");
    drop.add_text("https://example.invalid/x");
    const BMessage message = drop.message();
    EXPECT_EQ(text_of(message), "file:///tmp/one.rgb\nhttps://example.invalid/x");
    EXPECT_TRUE(refs_of(message).empty());
}

TEST(DropParts, FilesKeepTheirOrderAndOnlyADropOfNothingIsNotDelivered) {
    DropParts files;
    files.add_file("/b/second.rgb");
    files.add_file("/a/first.rgb");
    EXPECT_EQ(refs_of(files.message()),
              (std::vector<std::string>{"/b/second.rgb", "/a/first.rgb"}));

    EXPECT_EQ(DropParts().message().what, 0u);
    // Text of any content is a drop: empty, or only a line end.
    for (const std::string text : {"", "\r\n"}) {
        DropParts blank;
        blank.add_text(text);
        const BMessage message = blank.message();
        EXPECT_EQ(message.what, B_SIMPLE_DATA);
        EXPECT_EQ(text_of(message), text);
    }
}

} // namespace
