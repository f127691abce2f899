// SPDX-License-Identifier: MIT
#include "store/save_directory.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>

namespace {

bool never(const std::string&) {
    return false;
}

bool always(const std::string&) {
    return true;
}

TEST(SaveDirectory, InstalledCopiesAreToldFromBuildTreeAndSelfContainedOnes) {
    // Desktop entries present in this made-up file system.
    const std::set<std::string> entries = {
        "/usr/local/share/applications/swatchwell.desktop",
        "/home/u/.local/share/applications/swatchwell.desktop",
        "/share/applications/swatchwell.desktop",
        "/home/u/share/applications/swatchwell.desktop",
        "/home/u/src/build/share/applications/swatchwell.desktop",
        "/opt/sw/share/applications/other.desktop"};
    const auto exists = [&](const std::string& path) { return entries.count(path) != 0; };
    struct Case {
        std::string app_dir;
        std::string install_bindir;
        bool installed;
    };
    const Case cases[] = {
        // The configured install bin directory, with or without entry or slash.
        {"/usr/bin/", "/usr/bin", true},
        {"/usr/bin", "/usr/bin/", true},
        {"/opt/tool/bin/", "/opt/tool/bin", true},
        // Any bin under a prefix that holds our desktop entry.
        {"/usr/local/bin/", "/usr/bin", true},
        {"/home/u/.local/bin/", "/usr/local/bin", true},
        {"/home/u/.local/bin//", "/usr/local/bin", true},
        {"/bin/", "/usr/bin", true},
        // A bin without our entry beside it: a personal bin, another program's prefix.
        {"/srv/bin/", "/usr/local/bin", false},
        {"/opt/sw/bin/", "/usr/local/bin", false},
        // Not named bin, even with the entry where a prefix would have it.
        {"/home/u/binary/", "/usr/local/bin", false},
        {"/home/u/src/build/app/", "/usr/local/bin", false},
        {"/home/u/.local/", "/usr/local/bin", false},
        {"/usr/bin/x/", "/usr/bin", false},
        // Unknown or relative directories are not an installed copy's.
        {"", "/usr/local/bin", false},
        {"bin/", "/usr/local/bin", false},
        {"/usr/local/bin/", "", true},
        {"/", "/usr/local/bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.app_dir + " with " + c.install_bindir);
        EXPECT_EQ(installed_copy(c.app_dir, c.install_bindir, "swatchwell.desktop", exists),
                  c.installed);
    }
}

TEST(SaveDirectory, AnInstalledCopySavesIntoPicturesEvenWhereItCouldWrite) {
    ScratchHome home;
    // Root may write into /usr/bin: still no colour file goes there.
    EXPECT_EQ(save_directory("/usr/bin/", true, always), home.path("home/Pictures/Swatchwell/"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path("home/Pictures/Swatchwell")));
    EXPECT_EQ(save_directory(home.path("app") + "/", false, always), home.path("app") + "/");
}

TEST(SaveDirectory, AWritableApplicationDirectoryIsUsedAsItIs) {
    ScratchHome home;
    const std::string app = home.path("app") + "/";
    std::filesystem::create_directory(app);
    EXPECT_TRUE(directory_writable(app));
    EXPECT_EQ(save_directory(app, false), app);
    EXPECT_FALSE(std::filesystem::exists(home.path("home/Pictures")));
}

TEST(SaveDirectory, OtherwiseTheSwatchwellFolderInPicturesIsMadeOnFirstUse) {
    ScratchHome home;
    EXPECT_EQ(save_directory("/usr/bin/", false, never), home.path("home/Pictures/Swatchwell/"));
    EXPECT_TRUE(std::filesystem::is_directory(home.path("home/Pictures/Swatchwell")));
    // An existing folder is simply used again.
    EXPECT_EQ(save_directory("/usr/bin/", false, never), home.path("home/Pictures/Swatchwell/"));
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
        EXPECT_EQ(save_directory("/usr/bin/", false, never), home.path(c.expected));
        EXPECT_TRUE(std::filesystem::is_directory(home.path(c.expected)));
    }
}

} // namespace
