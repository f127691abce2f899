// SPDX-License-Identifier: MIT
#include "platform/storage/entry.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Checks which names BEntry accepts, when it follows links and how relative paths become absolute,
// using real files in a scratch directory. entry_path() reduces an entry to its text, or to ""
// when the entry is not valid, so one comparison covers both status and path.
std::string entry_path(const BEntry& entry) {
    BPath path;
    return entry.GetPath(&path) == B_OK ? path.Path() : "";
}

TEST(BEntry, ValidWhenItsDirectoryExists) {
    ScratchHome home;
    write_file(home.path("file"), "x");

    BEntry existing(home.path("file").c_str());
    EXPECT_EQ(existing.InitCheck(), B_OK);
    EXPECT_TRUE(existing.Exists());

    // A name not yet taken is still an entry: a file can be made there.
    BEntry absent(home.path("absent").c_str());
    EXPECT_EQ(absent.InitCheck(), B_OK);
    EXPECT_FALSE(absent.Exists());
    EXPECT_EQ(entry_path(absent), home.path("absent"));

    EXPECT_NE(BEntry(home.path("nodir/x").c_str()).InitCheck(), B_OK);
    // The parent exists but is a regular file, which cannot hold an entry.
    EXPECT_NE(BEntry(home.path("file/x").c_str()).InitCheck(), B_OK);
    EXPECT_EQ(BEntry("").InitCheck(), B_BAD_VALUE);
    EXPECT_EQ(BEntry(static_cast<const entry_ref*>(nullptr)).InitCheck(), B_BAD_VALUE);
    EXPECT_FALSE(BEntry().Exists());
}

TEST(BEntry, LinksAreThemselvesUnlessTraversed) {
    ScratchHome home;
    write_file(home.path("target.rgb"), "#FF0000");
    // The link text is relative, so following it must start from the link's directory, not from
    // the working directory.
    ASSERT_EQ(symlink("target.rgb", home.path("link.rgb").c_str()), 0);
    ASSERT_EQ(symlink("missing", home.path("dangling").c_str()), 0);

    EXPECT_EQ(entry_path(BEntry(home.path("link.rgb").c_str())), home.path("link.rgb"));
    EXPECT_EQ(entry_path(BEntry(home.path("link.rgb").c_str(), true)), home.path("target.rgb"));
    EXPECT_TRUE(BEntry(home.path("dangling").c_str()).Exists());
    // Traversing needs the final target to exist, while the link alone was enough above.
    EXPECT_NE(BEntry(home.path("dangling").c_str(), true).InitCheck(), B_OK);
}

TEST(BEntry, RelativePathsBecomeAbsoluteRefs) {
    ScratchHome home;
    ASSERT_EQ(mkdir(home.path("sub").c_str(), 0755), 0);
    write_file(home.path("c.rgb"), "#000000");
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(home.path("sub").c_str()), 0);
    // Resolved during construction, while "sub" is the working directory, so ".." means the
    // scratch directory.
    const BEntry relative("../c.rgb");
    // Going back before the entry is read would expose a path kept as relative text.
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);

    entry_ref ref;
    ASSERT_EQ(relative.GetRef(&ref), B_OK);
    EXPECT_EQ(ref, entry_ref(home.path("c.rgb")));
    EXPECT_TRUE(BEntry(&ref).Exists()); // still valid after the directory changed back
}

} // namespace
