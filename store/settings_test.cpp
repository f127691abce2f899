// SPDX-License-Identifier: MIT
#include "store/settings.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// 30.0, 50.0 and (216, 216, 216, 0), little-endian.
const std::string default_bytes("\x00\x00\xF0\x41\x00\x00\x48\x42\xD8\xD8\xD8\x00", 12);
// 100.0, 200.0 and (10, 20, 30, 255).
const std::string stored_bytes("\x00\x00\xC8\x42\x00\x00\x48\x43\x0A\x14\x1E\xFF", 12);

class Settings : public ::testing::Test {
protected:
    void SetUp() override { settings_reset(); }
    void TearDown() override { settings_reset(); }

    std::string settings_file() const { return home.path("config/Tincel_settings"); }

    // Runs the start-up sequence and returns what it printed.
    static std::string start_up() {
        testing::internal::CaptureStdout();
        settings_start_up();
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }

    ScratchHome home;
};

TEST_F(Settings, FirstStartWritesAndUsesTheDefaults) {
    EXPECT_EQ(start_up(), "Settings geschrieben..\n");
    EXPECT_EQ(read_file(settings_file()), default_bytes);
    struct stat info {};
    ASSERT_EQ(stat(settings_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    EXPECT_EQ(settings_window_frame(), BRect(30, 50, 310, 188));
    EXPECT_EQ(backcolor, (rgb_color{216, 216, 216, 0}));
}

TEST_F(Settings, StartUpWithAnExistingFile) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* printed;
        BRect frame;
        rgb_color colour;
    };
    const Case cases[] = {
        {"stored", stored_bytes, "", BRect(100, 200, 380, 338), {10, 20, 30, 255}},
        {"longer",
         stored_bytes + "trailing junk",
         "",
         BRect(100, 200, 380, 338),
         {10, 20, 30, 255}},
        {"eleven bytes",
         stored_bytes.substr(0, 11),
         "Settings geschrieben..\n",
         BRect(30, 50, 310, 188),
         {216, 216, 216, 0}},
        {"empty", "", "Settings geschrieben..\n", BRect(30, 50, 310, 188), {216, 216, 216, 0}},
        // Off-screen and negative positions are used as they stand.
        {"off screen",
         std::string("\x00\x00\x7A\xC4\x00\x40\x1C\x46\x01\x02\x03\x04", 12),
         "",
         BRect(-1000, 10000, -720, 10138),
         {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        settings_reset();
        write_file(settings_file(), c.bytes);
        EXPECT_EQ(start_up(), c.printed);
        EXPECT_EQ(settings_window_frame(), c.frame);
        EXPECT_EQ(backcolor, c.colour);
        // A file that could not be loaded has been replaced by the defaults.
        const bool rewritten = *c.printed != '\0';
        EXPECT_EQ(read_file(settings_file()), rewritten ? default_bytes : c.bytes);
    }
}

// NaN or infinity is no position: that coordinate falls back to its default
// (a window frame of NaN has no size), while the colour and the other
// coordinate are kept. A FIFO at the settings path must not hang the start.
TEST_F(Settings, NonFinitePositionsFallBackAndAFifoDoesNotBlock) {
    write_file(settings_file(),
               std::string("\x00\x00\xC0\x7F\x00\x00\x48\x43\x0A\x14\x1E\xFF", 12));
    EXPECT_EQ(start_up(), "");
    EXPECT_EQ(settings_window_frame(), BRect(30, 200, 310, 338));
    EXPECT_EQ(backcolor, (rgb_color{10, 20, 30, 255}));

    settings_reset();
    write_file(settings_file(),
               std::string("\x00\x00\xC8\x42\x00\x00\x80\xFF\x01\x02\x03\x04", 12));
    EXPECT_EQ(start_up(), "");
    EXPECT_EQ(settings_window_frame(), BRect(100, 50, 380, 188));

    settings_reset();
    std::filesystem::remove(settings_file());
    ASSERT_EQ(::mkfifo(settings_file().c_str(), 0644), 0);
    EXPECT_FALSE(Getsettings(Getsetfile));
}

TEST_F(Settings, ShortFileLeavesTheStateAlone) {
    WIN_X = 7;
    backcolor = {1, 1, 1, 1};
    write_file(settings_file(), "\x01\x02\x03");
    EXPECT_FALSE(Getsettings(Getsetfile));
    EXPECT_EQ(WIN_X, 7);
    EXPECT_EQ(backcolor, (rgb_color{1, 1, 1, 1}));
    EXPECT_FALSE(Getsettings("no such file"));
    EXPECT_EQ(settings_window_frame(), BRect(7, 50, 287, 188));
}

// A write killed before its rename leaves its temporary file; the next
// write removes such leftovers once they are old enough to belong to no
// write still running.
TEST_F(Settings, StaleTemporaryFilesAreRemovedByTheNextWrite) {
    const auto dir = std::filesystem::path(settings_file()).parent_path();
    const auto stale = dir / ".Tincel_settings.tmp-a1B2c3";
    const auto fresh = dir / ".Tincel_settings.tmp-d4E5f6";
    const auto users = dir / "Tincel_settings.backup"; // not ours, however old
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    for (const auto& file : {stale, fresh, users})
        write_file(file.string(), "\x01");
    std::filesystem::last_write_time(stale, old);
    std::filesystem::last_write_time(users, old);
    Setsettings(Getsetfile);
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(fresh));
    EXPECT_TRUE(std::filesystem::exists(users));
    EXPECT_EQ(read_file(settings_file()).size(), 12u);
}

// Huge positions that a float frame cannot carry fall back like NaN does.
TEST_F(Settings, PositionsTooLargeForTheFrameFallBack) {
    write_file(settings_file(),
               std::string("\xFF\xFF\x7F\x7F\x00\x00\x00\x4B\x01\x02\x03\x04", 12));
    EXPECT_EQ(start_up(), "");
    EXPECT_EQ(settings_window_frame(), BRect(30, 8388608, 310, 8388746));
}

TEST_F(Settings, UncreatableDirectoryKeepsTheDefaults) {
    write_file(home.path("plain"), "x"); // a directory cannot be made inside a file, even by root
    const ScopedEnv config("XDG_CONFIG_HOME", home.path("plain/settings").c_str());
    EXPECT_EQ(start_up(), "can't set(fn)!\nSettings geschrieben..\n");
    EXPECT_EQ(settings_window_frame(), BRect(30, 50, 310, 188));
    EXPECT_EQ(backcolor, (rgb_color{216, 216, 216, 0}));
}

TEST_F(Settings, SavedPositionOpensTheNextStart) {
    ASSERT_EQ(start_up(), "Settings geschrieben..\n");
    WIN_X = 123.5f; // as a window move leaves them
    WIN_Y = -7.25f;
    backcolor = {0xFF, 0x0A, 0x00, 0xFF};
    const mode_t old_mask = umask(077); // an existing file keeps its mode whatever the umask
    Setsettings(Getsetfile);
    umask(old_mask);
    EXPECT_EQ(read_file(settings_file()),
              std::string("\x00\x00\xF7\x42\x00\x00\xE8\xC0\xFF\x0A\x00\xFF", 12));
    struct stat info {};
    ASSERT_EQ(stat(settings_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);

    // Nothing but the settings file is left in the directory.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(home.path("config")))
        names.push_back(entry.path().filename());
    EXPECT_EQ(names, std::vector<std::string>{"Tincel_settings"});

    settings_reset();
    EXPECT_EQ(start_up(), "");
    EXPECT_EQ(settings_window_frame(), BRect(123.5f, -7.25f, 403.5f, 130.75f));
}

TEST_F(Settings, LinkedSettingsFileIsUpdatedThroughTheLinkKeepingItsMode) {
    write_file(home.path("elsewhere"), default_bytes);
    ASSERT_EQ(chmod(home.path("elsewhere").c_str(), 0600), 0);
    ASSERT_EQ(symlink(home.path("elsewhere").c_str(), settings_file().c_str()), 0);
    WIN_X = 100;
    WIN_Y = 200;
    backcolor = {10, 20, 30, 255};
    Setsettings(Getsetfile);
    struct stat info {};
    ASSERT_EQ(lstat(settings_file().c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    EXPECT_EQ(read_file(home.path("elsewhere")), stored_bytes);
    ASSERT_EQ(stat(home.path("elsewhere").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A link to anything but a regular file (a common way to switch
// persistence off is a link to a null device) is left as it is, and the
// write says it did not happen.
TEST_F(Settings, LinkToAnythingButARegularFileIsLeftAlone) {
    struct Case {
        const char* what;
        std::string target;
        mode_t type; // of the target, 0 when there is none
    };
    const std::string device = home.path("null"); // our own node, never one in /dev
    const bool have_device = mknod(device.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    ASSERT_EQ(mkfifo(home.path("fifo").c_str(), 0644), 0);
    std::filesystem::create_directory(home.path("dir"));
    const Case cases[] = {
        {"device", device, S_IFCHR},
        {"FIFO", home.path("fifo"), S_IFIFO},
        {"directory", home.path("dir"), S_IFDIR},
        {"nothing", home.path("missing"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.type == S_IFCHR && !have_device) {
            std::printf("skipped the device row: mknod is not permitted here\n");
            continue;
        }
        std::filesystem::remove(settings_file());
        ASSERT_EQ(symlink(c.target.c_str(), settings_file().c_str()), 0);
        const std::string printed = start_up();
        const std::string cause = c.type == 0 ? "it is a link that leads nowhere"
                                              : "it is a link to something other than a "
                                                "regular file";
        EXPECT_EQ(printed, "Settings not written to " + settings_file() + ": " + cause +
                               "\nSettings geschrieben..\n");
        struct stat info {};
        ASSERT_EQ(lstat(settings_file().c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode));
        if (c.type != 0) {
            ASSERT_EQ(lstat(c.target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & S_IFMT, c.type);
        } else {
            EXPECT_FALSE(std::filesystem::exists(c.target));
        }
        EXPECT_EQ(settings_window_frame(), BRect(30, 50, 310, 188));
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.path("dir")));
}

// Where the file cannot be written the start still prints its usual lines,
// and one more line says that it was not written.
TEST_F(Settings, FailedWritesSayWhy) {
    std::filesystem::create_directory(settings_file()); // a directory at the name
    EXPECT_EQ(start_up(), "Settings not written to " + settings_file() +
                              ": Is a directory\nSettings geschrieben..\n");
    EXPECT_TRUE(std::filesystem::is_directory(settings_file()));
    std::filesystem::remove(settings_file());

    write_file(settings_file(), stored_bytes); // write-protected: kept
    ASSERT_EQ(chmod(settings_file().c_str(), 0444), 0);
    testing::internal::CaptureStdout();
    Setsettings(Getsetfile);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Settings not written to " + settings_file() + ": Permission denied\n");
    EXPECT_EQ(read_file(settings_file()), stored_bytes);
}

// A settings folder that takes no new file (read-only, for root immutable)
// with a settings file that may still be written: the file is written in
// place, longer files cut to twelve bytes, and nothing else is made. What is
// not a writable regular file stays as it was, and the line says why.
TEST_F(Settings, AReadOnlyFolderStillTakesTheFileInPlace) {
    const std::filesystem::path dir = std::filesystem::path(settings_file()).parent_path();
    const std::filesystem::path fifo = dir / "fifo";
    std::filesystem::create_directories(dir);
    write_file(settings_file(), default_bytes + "trailing");
    write_file(dir / "protected", stored_bytes);
    ASSERT_EQ(chmod((dir / "protected").c_str(), 0444), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    ASSERT_EQ(symlink("/dev/null", (dir / "to_null").c_str()), 0);
    const ReadOnlyDirectory read_only(dir);
    if (read_only.writable()) {
        std::printf("read-only settings folder not tested: it stays writable here\n");
        return;
    }
    const auto setsettings = [](const char* name) {
        testing::internal::CaptureStdout();
        Setsettings(name);
        return testing::internal::GetCapturedStdout();
    };

    WIN_X = 100;
    WIN_Y = 200;
    backcolor = {10, 20, 30, 255};
    EXPECT_EQ(setsettings("Tincel_settings"), "");
    EXPECT_EQ(read_file(settings_file()), stored_bytes);
    struct stat info {};
    ASSERT_EQ(stat(settings_file().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0644u);

    const std::string refused = std::strerror(geteuid() == 0 ? EPERM : EACCES);
    EXPECT_EQ(setsettings("missing"),
              "Settings not written to " + (dir / "missing").string() + ": " + refused + "\n");
    EXPECT_EQ(setsettings("fifo"),
              "Settings not written to " + fifo.string() + ": " + refused + "\n");
    EXPECT_EQ(setsettings("protected"), "Settings not written to " + (dir / "protected").string() +
                                            ": " + std::strerror(EACCES) + "\n");
    EXPECT_EQ(read_file(dir / "protected"), stored_bytes);
    EXPECT_EQ(setsettings("to_null"), "Settings not written to " + (dir / "to_null").string() +
                                          ": it is a link to something other than a regular "
                                          "file\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir))
        ++entries;
    EXPECT_EQ(entries, 4u);
}

// Ordinary fractions, as a window manager may leave them, come back
// exactly, and a save writes the very bytes that were loaded.
TEST_F(Settings, FractionalPositionsRoundTripExactly) {
    const float positions[][2] = {
        {100.7f, 200.2f}, {0.1f, 1999.9f}, {-12.3f, 1080.6f}, {1234567.5f, 0.3f}};
    for (const auto& p : positions) {
        SCOPED_TRACE(testing::Message() << p[0] << ", " << p[1]);
        settings_reset();
        WIN_X = p[0];
        WIN_Y = p[1];
        Setsettings(Getsetfile);
        const std::string bytes = read_file(settings_file());
        settings_reset();
        ASSERT_TRUE(Getsettings(Getsetfile));
        EXPECT_EQ(WIN_X, p[0]);
        EXPECT_EQ(WIN_Y, p[1]);
        EXPECT_EQ(settings_window_frame().left, p[0]);
        EXPECT_EQ(settings_window_frame().top, p[1]);
        Setsettings(Getsetfile);
        EXPECT_EQ(read_file(settings_file()), bytes);
    }
}

} // namespace
