// SPDX-License-Identifier: MIT
#include "platform/storage/atomic_file.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>

namespace {

namespace fs = std::filesystem;

// Runs AtomicFile on real files to see what it replaces, refuses or leaves alone, and
// remove_stale_temporaries() to see which leftovers it picks. The fixture gives each test an empty
// directory, plus a file outside it whose content must survive. Tests go through replace() for a
// whole open, write and commit, or drive AtomicFile themselves when they need its temporary or
// must stop before Commit(). They then compare content and mode, and the directory listing, where
// "file" alone proves that no temporary was left behind.
class AtomicFileTest : public ::testing::Test {
protected:
    // Stays first: members are initialised in declaration order, and the paths below are built
    // from it.
    ScratchHome home;
    std::string dir = home.path("dir");
    std::string target = dir + "/file";
    std::string victim = home.path("victim.txt");
    void SetUp() override {
        fs::create_directory(dir);
        write_file(victim, "precious");
    }

    // Returns the first status that is not B_OK. error is read right after construction and again
    // after Commit(), so a refusal at opening still delivers its errno, while a failed Write()
    // leaves the value from construction.
    static status_t replace(const std::string& path, const std::string& content,
                            int* error = nullptr) {
        AtomicFile file(path);
        if (error != nullptr)
            *error = file.error();
        if (file.InitCheck() != B_OK)
            return file.InitCheck();
        if (const status_t status = file.Write(content); status != B_OK)
            return status;
        const status_t status = file.Commit();
        if (error != nullptr)
            *error = file.error();
        return status;
    }

    // Hidden names are listed too, so a leftover temporary shows up. The order is unspecified:
    // sort before comparing more than one name.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir))
            names.push_back(entry.path().filename().string());
        return names;
    }
};

// Uses lstat so that a link still in place is seen as a link, not as the file behind it. A failure
// gives 0, which S_ISREG rejects.
mode_t mode_of(const std::string& path) {
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode : 0;
}

// Whatever is planted at the name is replaced by a regular file holding the
// new content; nothing behind a link is touched and nothing blocks.
TEST_F(AtomicFileTest, ReplacesWhatIsPlantedAtTheNameWithoutWritingThroughIt) {
    struct Planted {
        const char* what;
        std::function<bool(const std::string&)> plant; // false: skip (not permitted here)
    };
    const std::string outside = victim;
    const std::string missing = home.path("never-created");
    const Planted cases[] = {
        {"nothing", [](const std::string&) { return true; }},
        {"link to a file outside",
         [&](const std::string& at) { return symlink(outside.c_str(), at.c_str()) == 0; }},
        {"dangling link",
         [&](const std::string& at) { return symlink(missing.c_str(), at.c_str()) == 0; }},
        {"FIFO", [](const std::string& at) { return mkfifo(at.c_str(), 0644) == 0; }},
        {"character device",
         [](const std::string& at) {
             return mknod(at.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0; // like /dev/null
         }},
    };
    for (const auto& planted : cases) {
        SCOPED_TRACE(planted.what);
        // Removes the link itself, not what it points to, and does nothing when the name is free,
        // so each case starts clean with the victim intact.
        fs::remove(target);
        if (!planted.plant(target)) {
            std::printf("skipped '%s': cannot create it here (%s)\n", planted.what,
                        std::strerror(errno));
            continue;
        }
        ASSERT_EQ(replace(target, "new"), B_OK);
        EXPECT_TRUE(S_ISREG(mode_of(target)));
        EXPECT_EQ(read_file(target), "new");
        // The mode is that of a fresh file, not of the planted object: a umask of 022 gives 0644
        // and 077 gives 0600, even where the device asked for 0666.
        EXPECT_EQ(mode_of(target) & 07777, 0644 & ~current_umask());
        EXPECT_EQ(read_file(victim), "precious");
        // Writing through the dangling link would have created this file.
        EXPECT_FALSE(fs::exists(missing));
        EXPECT_EQ(entries(), std::vector<std::string>{"file"});
    }
}

TEST_F(AtomicFileTest, ExistingFileKeepsModeOwnerAndForeignAttributes) {
    write_file(target, "old");
    ASSERT_EQ(chmod(target.c_str(), 0600), 0);
    // Fails where the filesystem has no user attributes; the attribute checks below are then left
    // out and the rest still runs.
    const bool with_attributes = lsetxattr(target.c_str(), "user.tag", "blue", 4, 0) == 0;
    if (!with_attributes)
        std::printf("no user attributes on %s: only the mode is checked\n", dir.c_str());
    struct stat before {};
    ASSERT_EQ(lstat(target.c_str(), &before), 0);

    {
        AtomicFile file(target);
        ASSERT_EQ(file.InitCheck(), B_OK);
        // The caller's own attributes go to the temporary and win over the
        // old file's.
        if (with_attributes) {
            ASSERT_EQ(lsetxattr(file.temporary_path().c_str(), "user.tag", "red", 3, 0), 0);
        }
        ASSERT_EQ(file.Write("new"), B_OK);
        ASSERT_EQ(file.Commit(), B_OK);
    }
    struct stat after {};
    ASSERT_EQ(lstat(target.c_str(), &after), 0);
    EXPECT_EQ(read_file(target), "new");
    EXPECT_EQ(after.st_mode & 07777, 0600u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    // A new inode shows that the name now leads to another file, not to the old one rewritten in
    // place.
    EXPECT_NE(after.st_ino, before.st_ino);
    if (with_attributes) {
        EXPECT_EQ(raw_xattr(target, "user.tag"), "red");
    }

    // Attributes the caller does not write come along unchanged.
    if (with_attributes) {
        ASSERT_EQ(lsetxattr(target.c_str(), "user.comment", "mine", 4, 0), 0);
        // This caller sets no attributes, so both values checked next can only come from the file
        // being replaced.
        ASSERT_EQ(replace(target, "newer"), B_OK);
        EXPECT_EQ(raw_xattr(target, "user.comment"), "mine");
        EXPECT_EQ(raw_xattr(target, "user.tag"), "red");
    }
}

TEST_F(AtomicFileTest, RefusesDirectoriesAndWriteProtectedFilesLeavingThemAlone) {
    const std::string sub = target + "/inside";
    fs::create_directory(target);
    write_file(sub, "kept");
    int error = 0;
    EXPECT_NE(replace(target, "new", &error), B_OK);
    // Told apart by errno, since the status is only required not to be B_OK.
    EXPECT_EQ(error, EISDIR);
    EXPECT_EQ(read_file(sub), "kept");
    fs::remove_all(target);

    write_file(target, "read-only");
    ASSERT_EQ(chmod(target.c_str(), 0444), 0);
    // Renaming over a file needs write permission on its directory, not on the file, so the 0444
    // mode has to be noticed separately.
    EXPECT_EQ(replace(target, "new", &error), B_PERMISSION_DENIED);
    EXPECT_EQ(error, EACCES);
    EXPECT_EQ(read_file(target), "read-only");

    EXPECT_NE(replace(home.path("no-such-dir/file"), "new", &error), B_OK);
    EXPECT_EQ(error, ENOENT);
    // Checked once after all three refusals: none of them may leave a temporary.
    EXPECT_EQ(entries(), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, AbandonedWriteLeavesTheOldFileAndNoTemporary) {
    write_file(target, "old");
    {
        // The scope ends without Commit(), so the destructor has to remove the temporary.
        AtomicFile file(target);
        ASSERT_EQ(file.InitCheck(), B_OK);
        EXPECT_TRUE(fs::exists(file.temporary_path()));
        ASSERT_EQ(file.Write("half"), B_OK);
    }
    EXPECT_EQ(read_file(target), "old");
    EXPECT_EQ(entries(), std::vector<std::string>{"file"});
}

TEST_F(AtomicFileTest, StaleTemporariesOfTheSameKindAreRemoved) {
    const auto plant = [&](const std::string& name, bool old) {
        write_file(dir + "/" + name, "x");
        if (old) {
            // The fields are access time, then modification time; only the second is set an hour
            // back.
            const utimbuf long_ago{0, time(nullptr) - 3600};
            utime((dir + "/" + name).c_str(), &long_ago);
        }
    };
    plant(".FF0000.rgb.tmp-Ab12Cd", true);              // killed save: removed
    plant(".Red1.rgb.tmp-zzzzzz", false);               // a save still running: kept
    plant(".notes.txt.tmp-Ab12Cd", true);               // another kind of file: kept
    plant("FF0000.rgb.tmp-Ab12Cd", true);               // not hidden, so not ours: kept
    plant(".FF0000.rgb.tmp-Ab12C!", true);              // not our random suffix: kept
    fs::create_directory(dir + "/.dir.rgb.tmp-Ab12Cd"); // only regular files go
    remove_stale_temporaries(dir, ".rgb");
    auto left = entries();
    // Byte order puts the dot before letters and capitals before small letters, hence ".Red1"
    // ahead of ".dir" and "FF0000" last.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{".FF0000.rgb.tmp-Ab12C!", ".Red1.rgb.tmp-zzzzzz",
                                              ".dir.rgb.tmp-Ab12Cd", ".notes.txt.tmp-Ab12Cd",
                                              "FF0000.rgb.tmp-Ab12Cd"}));
}

} // namespace
