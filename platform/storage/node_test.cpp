// SPDX-License-Identifier: MIT
#include "platform/storage/node.h"
#include "platform/storage/node_info.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// ReadAttr and WriteAttr report errors as negative values in any case.
constexpr ssize_t result_of(status_t status) {
    // A status that is zero or positive would read as a byte count, so B_ERROR takes its place in
    // the comparison.
    return status < 0 ? status : B_ERROR;
}

class BNodeTest : public ::testing::Test {
protected:
    // home must stay declared before file: members are initialised in this order, and the
    // initialiser of file calls home.path().
    ScratchHome home;
    std::string file = home.path("c.rgb");
    void SetUp() override { write_file(file, "#FF0A00"); }
};

TEST_F(BNodeTest, AttributeIsTypeCodeThenBytes) {
    BNode node(file.c_str());
    ASSERT_EQ(node.InitCheck(), B_OK);
    const char text[] = "255 10 0";
    // The result counts the caller's bytes only: eight characters and the terminating zero that
    // sizeof includes make 9, without the type code.
    ASSERT_EQ(node.WriteAttr("dez_color", B_STRING_TYPE, 0, text, sizeof text), 9);
    // 13 bytes are the four of the type code plus the 9 written. The length is passed explicitly
    // because a std::string built from the bare literal would stop at the zero byte.
    EXPECT_EQ(raw_xattr(file, "user.dez_color"), std::string("CSTR255 10 0\0", 13));

    char buffer[32] = {};
    EXPECT_EQ(node.ReadAttr("dez_color", B_STRING_TYPE, 0, buffer, sizeof buffer), 9);
    EXPECT_STREQ(buffer, "255 10 0");
    // B_ANY_TYPE accepts whatever type is stored; naming a different type fails, as ReadErrors
    // checks.
    EXPECT_EQ(node.ReadAttr("dez_color", B_ANY_TYPE, 0, buffer, sizeof buffer), 9);

    // Offset and length cut the copy; an offset past the end copies nothing.
    char part[3] = {};
    EXPECT_EQ(node.ReadAttr("dez_color", B_STRING_TYPE, 4, part, 2), 2);
    EXPECT_EQ(std::string(part, 2), "10");
    // Offset 9 equals the value's length, so it is the first offset with nothing left to read. The
    // result is 0, not an error.
    EXPECT_EQ(node.ReadAttr("dez_color", B_STRING_TYPE, 9, part, 2), 0);
    EXPECT_EQ(node.ReadAttr("dez_color", B_STRING_TYPE, 100, part, 2), 0);

    // Rewriting at offset 0 replaces the whole value, type included.
    const uint8 colour[4] = {0xFF, 0x0A, 0x00, 0xFF};
    // The new value is shorter than the old one (4 bytes against 9), so the exact comparison below
    // also proves that no old tail is left behind.
    ASSERT_EQ(node.WriteAttr("dez_color", B_RGB_COLOR_TYPE, 0, colour, 4), 4);
    EXPECT_EQ(raw_xattr(file, "user.dez_color"), std::string("RGBC\xFF\x0A\x00\xFF", 8));
}

TEST_F(BNodeTest, ReadErrors) {
    BNode node(file.c_str());
    ASSERT_EQ(node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3\4", 4), 4);
    // Set past WriteAttr, which would add a type code: two bytes cannot hold the four-byte code,
    // so reading them has to give B_BAD_DATA.
    ASSERT_EQ(setxattr(file.c_str(), "user.short", "AB", 2, 0), 0);
    char buffer[8];
    // The table holds results, not calls: each call runs while the table is built, in the order
    // listed, so both attributes must exist by now.
    const std::pair<ssize_t, status_t> cases[] = {
        {node.ReadAttr("RGBCOLOR", B_STRING_TYPE, 0, buffer, 8), B_BAD_TYPE},
        {node.ReadAttr("missing", B_ANY_TYPE, 0, buffer, 8), B_ENTRY_NOT_FOUND},
        {node.ReadAttr("short", B_ANY_TYPE, 0, buffer, 8), B_BAD_DATA},
        {node.ReadAttr("RGBCOLOR", B_ANY_TYPE, -1, buffer, 8), B_BAD_VALUE},
        {node.ReadAttr("", B_ANY_TYPE, 0, buffer, 8), B_BAD_VALUE},
        {node.ReadAttr("RGBCOLOR", B_ANY_TYPE, 0, nullptr, 8), B_BAD_VALUE},
        {BNode().ReadAttr("RGBCOLOR", B_ANY_TYPE, 0, buffer, 8), B_NO_INIT},
        {BNode().WriteAttr("RGBCOLOR", B_ANY_TYPE, 0, buffer, 8), B_NO_INIT},
    };
    for (const auto& [result, status] : cases) {
        EXPECT_LT(result, 0);
        EXPECT_EQ(result, result_of(status));
    }
    EXPECT_EQ(BNode(home.path("absent").c_str()).InitCheck(), B_ENTRY_NOT_FOUND);
}

// An offset write patches the stored bytes and counts the offset from after the type code: "XY" at
// 2 turns "abcdef" into "abXYef". The result is the number of bytes passed in, not the new total.
TEST_F(BNodeTest, WriteAtOffsetKeepsTheRest) {
    BNode node(file.c_str());
    ASSERT_EQ(node.WriteAttr("a", B_STRING_TYPE, 0, "abcdef", 6), 6);
    ASSERT_EQ(node.WriteAttr("a", B_STRING_TYPE, 2, "XY", 2), 2);
    EXPECT_EQ(raw_xattr(file, "user.a"), "CSTRabXYef");
    // The attribute does not exist yet, so the two bytes before offset 2 are filled with zeros:
    // code, two zeros and "Z" make 7 bytes.
    ASSERT_EQ(node.WriteAttr("gap", B_STRING_TYPE, 2, "Z", 1), 1);
    EXPECT_EQ(raw_xattr(file, "user.gap"), std::string("CSTR\0\0Z", 7));
}

TEST_F(BNodeTest, SpecialFilesNeverBlock) {
    // Opening a FIFO for reading would wait for a writer forever.
    const std::string fifo = home.path("pipe.rgb");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    BNode pipe(fifo.c_str());
    // No writer ever opens this FIFO, so a blocking open in the constructor would hang the test
    // here instead of failing it.
    ASSERT_EQ(pipe.InitCheck(), B_OK);
    char buffer[8];
    EXPECT_LT(pipe.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, buffer, 4), 0);
    pipe.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3\4", 4); // refused or kept: no hang

    // A directory is a node like a file, and its attributes must be both writable and readable.
    BNode directory(home.root().c_str());
    ASSERT_EQ(directory.InitCheck(), B_OK);
    ASSERT_EQ(directory.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3\4", 4), 4);
    EXPECT_EQ(directory.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, buffer, 8), 4);
}

TEST_F(BNodeTest, LinkIsTheLinkItself) {
    const std::string link = home.path("link.rgb");
    ASSERT_EQ(symlink(file.c_str(), link.c_str()), 0);
    BNode node(link.c_str());
    ASSERT_EQ(node.InitCheck(), B_OK);
    // Linux refuses "user." attributes on symbolic links, so a write that stays on the link has to
    // fail. Success here would mean that the link had been followed.
    EXPECT_LT(node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, "\1\2\3\4", 4), 0);
    EXPECT_EQ(raw_xattr(file, "user.RGBCOLOR"), std::nullopt); // the target is untouched

    ASSERT_EQ(unlink(file.c_str()), 0);
    EXPECT_EQ(BNode(link.c_str()).InitCheck(), B_OK); // dangling, still a node
}

TEST_F(BNodeTest, PathsLongerThanTheKernelTakes) {
    // 20 levels of 250 characters: well beyond PATH_MAX.
    std::string dir = home.root();
    const std::string level(250, 'd');
    // O_PATH is enough for a descriptor that only serves as the starting point of mkdirat and
    // openat.
    int fd = open(dir.c_str(), O_PATH | O_DIRECTORY);
    for (int i = 0; i < 20; ++i) {
        // The tree is built one level at a time from a descriptor, since the kernel would refuse
        // the full path as an argument once it grows too long.
        ASSERT_EQ(mkdirat(fd, level.c_str(), 0755), 0);
        const int next = openat(fd, level.c_str(), O_PATH | O_DIRECTORY);
        // The parent is closed as soon as its child is open, so one descriptor is held between
        // rounds however deep the tree gets.
        close(fd);
        fd = next;
        dir += "/" + level;
    }
    const int file_fd = openat(fd, "c.rgb", O_CREAT | O_WRONLY, 0644);
    ASSERT_GE(file_fd, 0);
    close(file_fd);
    const std::string deep = dir + "/c.rgb";
    // Guards the test itself: 20 levels add 251 characters each, 5020 in all, and a shorter path
    // would not exercise the long-path handling.
    ASSERT_GT(deep.size(), 4096u);

    BNode node(deep.c_str());
    ASSERT_EQ(node.InitCheck(), B_OK);
    ASSERT_EQ(node.WriteAttr("hex_color", B_STRING_TYPE, 0, "#FF0A00", 8), 8);
    char buffer[8] = {};
    EXPECT_EQ(node.ReadAttr("hex_color", B_STRING_TYPE, 0, buffer, 8), 8);
    EXPECT_STREQ(buffer, "#FF0A00");
    char value[16] = {};
    // The attribute is checked through the directory descriptor, without BNode, so a mistake
    // shared by its reading and writing cannot hide. The 12 bytes are the type code and the 8
    // written.
    const int check = openat(fd, "c.rgb", O_RDONLY);
    EXPECT_EQ(fgetxattr(check, "user.hex_color", value, sizeof value), 12);
    close(check);
    close(fd);
}

TEST_F(BNodeTest, NodeInfoWritesTypeAndIcons) {
    BNode node(file.c_str());
    // info refers to node, which is therefore declared first and destroyed last.
    BNodeInfo info(&node);
    ASSERT_EQ(info.InitCheck(), B_OK);
    ASSERT_EQ(info.SetType("image/x-rgbcolor"), B_OK);
    // Four bytes of code, 16 of text and the terminating zero make 21; the second attribute holds
    // the 16 alone.
    EXPECT_EQ(raw_xattr(file, "user.BEOS:TYPE"), std::string("MIMSimage/x-rgbcolor\0", 21));
    EXPECT_EQ(raw_xattr(file, "user.mime_type"), "image/x-rgbcolor");
    char type[B_MIME_TYPE_LENGTH];
    ASSERT_EQ(info.GetType(type), B_OK);
    EXPECT_STREQ(type, "image/x-rgbcolor");

    struct IconCase {
        BRect bounds;
        icon_size size;
        const char* attribute;
        const char* code;
        status_t status;
    };
    // BRect edges are inclusive, so 0 to 31 is 32 pixels wide. The last case offers a 16 x 16
    // bitmap as a large icon, which must be refused and leave no attribute.
    const IconCase cases[] = {
        {BRect(0, 0, 31, 31), B_LARGE_ICON, "user.BEOS:L:STD_ICON", "ICON", B_OK},
        {BRect(0, 0, 15, 15), B_MINI_ICON, "user.BEOS:M:STD_ICON", "MICN", B_OK},
        {BRect(0, 0, 15, 15), B_LARGE_ICON, "user.BEOS:L:STD_ICON", "ICON", B_BAD_VALUE},
    };
    for (const IconCase& c : cases) {
        // The last case uses the same attribute as the first. Without this removal its check for
        // an absent attribute would find the icon stored earlier.
        removexattr(file.c_str(), c.attribute);
        BBitmap icon(c.bounds, B_CMAP8);
        // One value fills the whole bitmap, so the expected attribute is just the code and size *
        // size copies of it: 1024 for the large icon, 256 for the mini one.
        const std::vector<uint8> pixels(static_cast<size_t>(icon.BitsLength()), 77);
        icon.SetBits(pixels.data(), icon.BitsLength(), 0, B_CMAP8);
        EXPECT_EQ(info.SetIcon(&icon, c.size), c.status);
        if (c.status == B_OK)
            EXPECT_EQ(raw_xattr(file, c.attribute),
                      c.code + std::string(static_cast<size_t>(c.size * c.size), char(77)));
        else
            EXPECT_EQ(raw_xattr(file, c.attribute), std::nullopt);
    }

    // Both a node that failed to open and a null node must leave the info object unusable.
    BNode bad(home.path("absent").c_str());
    EXPECT_NE(BNodeInfo(&bad).InitCheck(), B_OK);
    EXPECT_NE(BNodeInfo(nullptr).InitCheck(), B_OK);
}

} // namespace
