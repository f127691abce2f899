// SPDX-License-Identifier: MIT
#include "platform/support/scoped_env.h"
#include "store/recent_colours.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stdout_capture.h"

#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Tests the recent colours from the pure list and text functions up to files shared by two copies.
// The first tests run tables of inputs against with_recent() and read_recent_text(); the later
// ones work in a scratch home and compare the file's bytes and the console's whole output.
// Separate RecentColours objects on one path stand in for separate running copies, since they
// share nothing but the file and its folder. This helper makes distinct opaque colours, so
// greys(0, 20) is a full list from 0 to 19.
std::vector<rgb_color> greys(int from, int count) {
    std::vector<rgb_color> list;
    for (int i = 0; i < count; ++i)
        list.push_back(
            rgb_color{std::uint8_t(from + i), std::uint8_t(from + i), std::uint8_t(from + i), 255});
    return list;
}

TEST(RecentColours, TheListKeepsTwentyDistinctOpaqueColoursNewestFirst) {
    constexpr rgb_color red{255, 0, 0, 255}, blue{0, 0, 255, 255};
    struct Case {
        const char* what;
        std::vector<rgb_color> list;
        rgb_color added;
        std::vector<rgb_color> expected;
    };
    std::vector<rgb_color> nineteen_then_red = greys(0, 19);
    nineteen_then_red.insert(nineteen_then_red.begin(), red);
    // Red in front of greys 0 to 19 makes 21, so grey 19 at the end goes and greys 0 to 18 stay.
    std::vector<rgb_color> twenty_new_first = greys(0, 19);
    twenty_new_first.insert(twenty_new_first.begin(), red);
    const Case cases[] = {
        {"into an empty list", {}, red, {red}},
        {"newest first", {blue}, red, {red, blue}},
        {"one already there moves to the top", {blue, red}, red, {red, blue}},
        {"alpha plays no part", {blue, red}, rgb_color{255, 0, 0, 0}, {red, blue}},
        {"taken opaque", {}, rgb_color{0, 0, 255, 7}, {blue}},
        {"the oldest goes at twenty", greys(0, 20), red, twenty_new_first},
        {"a colour in the middle moves up, the rest keep order", greys(0, 20),
         rgb_color{5, 5, 5, 0},
         [] {
             // The greys start at 0, so index 5 holds grey 5. The added colour has alpha 0 and
             // must come back with 255.
             auto l = greys(0, 20);
             l.erase(l.begin() + 5);
             l.insert(l.begin(), rgb_color{5, 5, 5, 255});
             return l;
         }()},
        {"nineteen and one more", greys(0, 19), red, nineteen_then_red},
    };
    for (const Case& c : cases)
        EXPECT_EQ(with_recent(c.list, c.added), c.expected) << c.what;
}

TEST(RecentColours, TheFileIsReadLineByLineAndDamageIsNamed) {
    struct Case {
        const char* text;
        std::vector<rgb_color> colours;
        std::string fault;
    };
    // The values of "#AA5500" and "#0010FF": AA is 170, 55 is 85 and 10 is 16.
    const rgb_color a{170, 85, 0, 255}, b{0, 16, 255, 255};
    // In the last case three lines fail for different reasons: too short, a trailing space, and
    // digits that are not hexadecimal. Only the first is named, and the good fourth line is still
    // read.
    const Case cases[] = {
        {"", {}, ""},
        {"#AA5500\n#0010FF\n", {a, b}, ""},
        {"#aa5500\r\n\n  \n#0010ff", {a, b}, ""},
        {"#AA5500\n#aa5500\n#0010FF\n", {a, b}, ""}, // distinct
        {"#AA5500\nAA5500\n#0010FF\n", {a, b}, "line 2 is no #RRGGBB colour"},
        {"#AA55\n#AA5500 \n#GG0000\n#0010FF\n", {b}, "line 1 is no #RRGGBB colour"},
    };
    for (const Case& c : cases) {
        const RecentText read = read_recent_text(c.text);
        EXPECT_EQ(read.colours, c.colours) << c.text;
        EXPECT_EQ(read.fault, c.fault) << c.text;
    }
    // The length is given because a plain C string would end at the NUL: eight bytes of the first
    // line, the NUL and a line feed make 10.
    const RecentText nul = read_recent_text(std::string_view("#AA5500\n\0\n", 10));
    EXPECT_EQ(nul.colours, std::vector<rgb_color>{a});
    EXPECT_EQ(nul.fault, "line 2 is no #RRGGBB colour");
    // More than twenty lines: the first twenty.
    EXPECT_EQ(read_recent_text(recent_text(greys(0, 30))).colours, greys(0, 20));
    EXPECT_EQ(recent_text({a, b}), "#AA5500\n#0010FF\n");
}

TEST(RecentColours, TheFileLivesInTheStateDirectory) {
    ScratchHome home;
    EXPECT_EQ(recent_colours_path(), home.recent_file().string());
    // A relative value is passed over as if it were unset, so both settings lead to the same path
    // under the home directory.
    const ScopedEnv relative("XDG_STATE_HOME", "state");
    EXPECT_EQ(recent_colours_path(), home.path("home/.local/state/swatchwell/recent"));
    const ScopedEnv unset("XDG_STATE_HOME", nullptr);
    EXPECT_EQ(recent_colours_path(), home.path("home/.local/state/swatchwell/recent"));
}

TEST(RecentColours, ColoursAddedAreThereForTheNextRunAndForAnotherRunningCopy) {
    ScratchHome home;
    const std::string path = home.recent_file().string();
    StdoutCapture console;
    RecentColours first(path);
    RecentColours second(path); // another copy running at the same time
    EXPECT_TRUE(first.colours().empty());
    first.add({1, 2, 3, 0});
    // The second object has read nothing yet, so the first colour survives only if add() takes the
    // list from the file.
    second.add({4, 5, 6, 255});
    first.add({7, 8, 9, 255});
    EXPECT_EQ(read_file(path), "#070809\n#040506\n#010203\n");
    EXPECT_EQ(RecentColours(path).colours(), second.colours());
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    // Only the owner may read or write the list.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    second.clear();
    // Clearing leaves the file in place with nothing in it, and the first copy sees that at its
    // next look.
    EXPECT_EQ(read_file(path), "");
    EXPECT_TRUE(first.colours().empty());
    // Neither the missing file at the start nor the ordinary writes after it are worth a message.
    EXPECT_EQ(console.finish(), "");
    // Nothing of the settings is touched.
    EXPECT_FALSE(fs::exists(home.settings_file()));
}

// Each change is merged into the file under the folder's lock: two copies
// adding at the same moment lose none of each other's colours.
TEST(RecentColours, TwoCopiesAddingAtOnceLoseNothing) {
    ScratchHome home;
    const std::string path = home.recent_file().string();
    // Two copies with ten colours each make twenty, just what the list holds. With more, colours
    // would drop off the end and look like lost ones.
    constexpr int each = 10;
    // A moment apart, as a user's copies are, so that neither copy keeps
    // the lock from the other.
    const auto add_many = [&](std::uint8_t red) {
        // Each thread has its own object, and each change opens the folder anew. An flock lock
        // belongs to the open file, so it keeps two threads apart as it does two processes.
        RecentColours copy(path);
        for (int i = 0; i < each; ++i) {
            // Red tells the threads apart and green counts, so all twenty colours are distinct and
            // none merges with another.
            copy.add({red, std::uint8_t(i), 0, 255});
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    };
    StdoutCapture console;
    for (int round = 0; round < 5; ++round) {
        // Every round adds the same colours, so what the last round left would hide a loss in this
        // one.
        RecentColours(path).clear();
        std::thread first(add_many, std::uint8_t(1));
        std::thread second(add_many, std::uint8_t(2));
        first.join();
        second.join();
        const RecentText read = read_recent_text(read_file(path));
        EXPECT_EQ(read.fault, "");
        EXPECT_EQ(read.colours.size(), 2u * each) << "round " << round;
    }
    EXPECT_EQ(console.finish(), "");
}

// Whatever stands at the path costs one bounded look, and the next change
// replaces it, saying so once; nothing is written through a link.
TEST(RecentColours, AHostileFileCostsNothingAndIsReplacedOnTheNextWrite) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& path, const std::string& elsewhere);
        std::size_t readable; // colours it still gives
        std::string said;
    };
    const Case cases[] = {
        {"damaged",
         [](const std::string& p, const std::string&) { write_file(p, "#AA5500\nrubbish\n"); }, 1,
         "line 2 is no #RRGGBB colour"},
        {"huge",
         [](const std::string& p, const std::string&) {
             // Blank lines are no damage, so 4097 of them are wrong by their size alone.
             write_file(p, std::string(recent_file_limit + 1, '\n'));
         },
         0, "it is larger than 4096 bytes"},
        {"a link",
         [](const std::string& p, const std::string& elsewhere) {
             write_file(elsewhere, "#AA5500\n");
             fs::create_symlink(elsewhere, p);
         },
         0, "it is a link"},
        {"a FIFO", [](const std::string& p, const std::string&) { mkfifo(p.c_str(), 0600); }, 0,
         "it is not a regular file"},
        {"unreadable",
         [](const std::string& p, const std::string&) {
             write_file(p, "#AA5500\n");
             chmod(p.c_str(), 0);
         },
         0, "it cannot be read: Permission denied"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchHome home;
        const std::string path = home.recent_file().string();
        fs::create_directories(home.recent_file().parent_path());
        const std::string elsewhere = home.path("elsewhere");
        c.plant(path, elsewhere);
        if (std::string(c.what) == "unreadable" && access(path.c_str(), R_OK) == 0)
            continue; // root reads it anyway
        RecentColours recent(path);
        StdoutCapture console;
        // Looking neither replaces the file nor prints anything; the message expected below comes
        // from the first add().
        EXPECT_EQ(recent.colours().size(), c.readable);
        recent.add({0, 0, 255, 255});
        // By now the file is sound, so this change must not say again that it was replaced.
        recent.add({0, 255, 0, 255});
        EXPECT_EQ(console.finish(),
                  "swatchwell: replaced the recent colours in " + path + ": " + c.said + "\n");
        // The damaged file's one good colour is carried over behind the two new ones; the other
        // cases start from an empty list.
        EXPECT_EQ(read_file(path),
                  c.readable == 1 ? "#00FF00\n#0000FF\n#AA5500\n" : "#00FF00\n#0000FF\n");
        EXPECT_FALSE(fs::is_symlink(path));
        // Only the link case makes this file, and it must still hold what was planted there.
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(read_file(elsewhere), "#AA5500\n") << "written through the link";
        }
    }
}

// A folder at the path lets the parent folder be made and locked, but cannot be replaced by a
// file. Both changes fail, and write_failure_told_ keeps the second one quiet. The message gives
// the reason the write failed, not the fault found when reading.
TEST(RecentColours, AWriteThatCannotBeMadeIsToldOnce) {
    ScratchHome home;
    const std::string path = home.recent_file().string();
    fs::create_directories(path); // a folder where the file belongs
    RecentColours recent(path);
    StdoutCapture console;
    recent.add({1, 1, 1, 255});
    recent.add({2, 2, 2, 255});
    EXPECT_EQ(console.finish(),
              "swatchwell: recent colours not written to " + path + ": Is a directory\n");
}

} // namespace
