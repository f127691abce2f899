// SPDX-License-Identifier: MIT
#include "store/save_directory.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

bool never(const std::string&) {
    return false;
}

TEST(SaveDirectory, AWritableApplicationDirectoryIsUsedAsItIs) {
    ScratchHome home;
    const std::string app = home.path("app") + "/";
    std::filesystem::create_directory(app);
    EXPECT_TRUE(directory_writable(app));
    EXPECT_EQ(save_directory(app), app);
    EXPECT_FALSE(std::filesystem::exists(home.path("home/Pictures")));
}

TEST(SaveDirectory, OtherwiseTheSwatchwellFolderInPicturesIsMadeOnFirstUse) {
    ScratchHome home;
    EXPECT_EQ(save_directory("/usr/bin/", never), home.path("home/Pictures/Swatchwell/"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path("home/Pictures/Swatchwell")));
    // An existing folder is simply used again.
    EXPECT_EQ(save_directory("/usr/bin/", never), home.path("home/Pictures/Swatchwell/"));
}

TEST(SaveDirectory, TheUserDirsPicturesEntryIsFollowed) {
    struct Case {
        std::string dirs_file;
        std::string expected; // relative to the test's root
    };
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\n", "home/Bilder/Swatchwell/"},
        {"# comment\nXDG_MUSIC_DIR=\"$HOME/Music\"\nXDG_PICTURES_DIR=\"ROOT/pics/\"\n",
         "pics/Swatchwell/"},
        {"XDG_PICTURES_DIR=\"relative/pics\"\n", "home/Pictures/Swatchwell/"},
        {"XDG_PICTURES_DIR=$HOME/unquoted\n", "home/Pictures/Swatchwell/"},
        {"XDG_PICTURES_DIR=\"$HOMEsick\"\n", "home/Pictures/Swatchwell/"},
        {"FIFO", "home/Pictures/Swatchwell/"}, // never waited on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dirs_file);
        ScratchHome home;
        std::string text = c.dirs_file;
        if (const auto at = text.find("ROOT"); at != std::string::npos)
            text.replace(at, 4, home.root().string());
        if (text == "FIFO")
            ASSERT_EQ(mkfifo(home.path("config/user-dirs.dirs").c_str(), 0600), 0);
        else
            write_file(home.path("config/user-dirs.dirs"), text);
        EXPECT_EQ(save_directory("/usr/bin/", never), home.path(c.expected));
        EXPECT_TRUE(std::filesystem::is_directory(home.path(c.expected)));
    }
}

} // namespace
