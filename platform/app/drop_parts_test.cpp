// SPDX-License-Identifier: MIT
#include "platform/app/app_defs.h"
#include "platform/app/drop_parts.h"
#include "platform/storage/entry.h"

#include <gtest/gtest.h>

namespace {

// Checks the message DropParts builds, above all when text stays text and when it turns into file
// references. Each test fills a DropParts, calls message() and reads the result back through
// refs_of(), which counts up until FindRef() fails, and, where text matters, text_of().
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
    // A marker instead of an empty string, because a drop of empty text does carry an item, of
    // size 0, and must look different from a drop without one.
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
    // Two texts went in, so a count of 1 shows they were joined, not added as separate items under
    // the same name.
    ASSERT_EQ(message.GetInfo("text/plain", &type, &count), B_OK);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(refs_of(message).empty());
}

// Files are added after the choice between text and references, so text that is no URI does not
// keep them out.
TEST(DropParts, TextThenFilesInOneMessage) {
    DropParts drop;
    drop.add_text("#FFAA33");
    drop.add_file("/x/one.rgb");
    drop.add_file("/x/two.rgb");
    const BMessage message = drop.message();
    EXPECT_EQ(text_of(message), "#FFAA33");
    EXPECT_EQ(refs_of(message), (std::vector<std::string>{"/x/one.rgb", "/x/two.rgb"}));
}

// The line end after the first URI adds no entry, "localhost" counts as this machine and "%20"
// becomes a space. Two lines give two paths, so no text item is written.
TEST(DropParts, TextOfOnlyFileUrisIsAFileDrop) {
    DropParts drop;
    drop.add_text("file:///tmp/one.rgb\r\n");
    drop.add_text("file://localhost/tmp/two%20b.rgb");
    const BMessage message = drop.message();
    EXPECT_EQ(message.what, B_SIMPLE_DATA);
    EXPECT_EQ(refs_of(message), (std::vector<std::string>{"/tmp/one.rgb", "/tmp/two b.rgb"}));
    EXPECT_EQ(text_of(message), "<none>");
}

struct HostCase {
    const char* text;
    std::vector<std::string> refs; // empty: the text stays text
};

// The host is compared without regard to case but as a whole name, so "myhost.example" is not
// "myhost". A URI with no host is local.
TEST(DropParts, TextOfFileUrisFollowsTheHostRules) {
    const HostCase cases[] = {
        {"file://myhost/tmp/a.rgb", {"/tmp/a.rgb"}},
        {"file://MYHOST/tmp/a.rgb\nfile:/tmp/b.rgb", {"/tmp/a.rgb", "/tmp/b.rgb"}},
        // A "#" line in plain text is hex text, not a comment: the drop stays text.
        {"#FFAA33\nfile:///tmp/a.rgb", {}},
        {"file://otherhost/tmp/a.rgb", {}},
        {"file://myhost.example/tmp/a.rgb", {}},
        {"#FFAA33", {}},
    };
    for (const HostCase& c : cases) {
        // A fixed host name keeps the results independent of the machine running the test.
        DropParts drop("myhost");
        drop.add_text(c.text);
        const BMessage message = drop.message();
        EXPECT_EQ(refs_of(message), c.refs) << c.text;
        EXPECT_EQ(text_of(message), c.refs.empty() ? c.text : "<none>") << c.text;
    }
}

// The first line gives a path and the second does not: 1 path for 2 lines, so the whole drop stays
// text and no reference is made.
TEST(DropParts, OneLineThatIsNoFileUriKeepsTheWholeDropText) {
    DropParts drop;
    drop.add_text("file:///tmp/one.rgb");
    drop.add_text("https://example.invalid/x");
    const BMessage message = drop.message();
    EXPECT_EQ(text_of(message), "file:///tmp/one.rgb\nhttps://example.invalid/x");
    EXPECT_TRUE(refs_of(message).empty());
}

// The names are added in reverse alphabetical order, so sorting them would fail the test.
TEST(DropParts, FilesKeepTheirOrderAndOnlyADropOfNothingIsNotDelivered) {
    DropParts files;
    files.add_file("/b/second.rgb");
    files.add_file("/a/first.rgb");
    EXPECT_EQ(refs_of(files.message()),
              (std::vector<std::string>{"/b/second.rgb", "/a/first.rgb"}));

    EXPECT_EQ(DropParts().message().what, 0u);
    // Text of any content is a drop: empty, or only a line end.
    for (const std::string text : {"", "\r\n"}) {
        // Neither text has a line to test as a URI, so the text branch runs and keeps the bytes as
        // given.
        DropParts blank;
        blank.add_text(text);
        const BMessage message = blank.message();
        EXPECT_EQ(message.what, B_SIMPLE_DATA);
        EXPECT_EQ(text_of(message), text);
    }
}

} // namespace
