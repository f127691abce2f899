// SPDX-License-Identifier: MIT
// The application killed (SIGKILL) at random points while it saves colour
// files and writes its settings: whatever is left must load as the old or
// the new content, or be ignored cleanly, by a later start and by a drop.
//
// Its own test binary: children are forked before any thread exists.

#include "platform/headless/headless_display.h"
#include "platform/storage/node.h"
#include "store/colour_file.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Two states that differ in every settings byte and in the colour file's
// "RGBCOLOR", while the file keeps one name (alpha is not in the name).
struct State {
    float x, y;
    rgb_color colour;
};
constexpr State states[2] = {{100, 200, {10, 20, 30, 0}}, {-7, 3000, {10, 20, 30, 255}}};

[[noreturn]] void write_forever(const std::string& app_dir) {
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, STDOUT_FILENO);
    for (unsigned i = 0;; ++i) {
        const State& s = states[i % 2];
        WIN_X = s.x;
        WIN_Y = s.y;
        backcolor = s.colour;
        Setsettings(Getsetfile);
        save_colour_file(s.colour, false, false, true, false, app_dir);
    }
}

TEST(KilledDuringWrites, WhatIsLeftLoadsOrIsIgnored) {
    ScratchHome home;
    const std::string app_dir = home.app_dir().string() + "/";
    const fs::path colour_file = home.app_dir() / "0A141E.rgb";
    const std::string old_or_new[2] = {settings_bytes(100, 200, states[0].colour),
                                       settings_bytes(-7, 3000, states[1].colour)};

    std::mt19937 random(20240601);
    std::uniform_int_distribution<int> delay_us(0, 20000);
    std::map<std::string, int> seen; // what the kills left, for the record
    constexpr int kills = 40;
    for (int round = 0; round < kills; ++round) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0)
            write_forever(app_dir);
        usleep(static_cast<useconds_t>(delay_us(random)));
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);

        if (fs::exists(home.settings_file())) {
            const std::string bytes = read_file(home.settings_file());
            EXPECT_TRUE(bytes == old_or_new[0] || bytes == old_or_new[1]) << bytes.size();
            ++seen["settings: whole"];
        } else {
            ++seen["settings: not yet written"];
        }
        if (fs::exists(colour_file)) {
            const std::string content = read_file(colour_file);
            // Replaced whole: never empty, never without its attributes.
            EXPECT_EQ(content, "#0A141E");
            ++seen[content.empty() ? "colour file: empty content" : "colour file: whole content"];
            rgb_color c{};
            BNode node(colour_file.c_str());
            const ssize_t n = node.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &c, 4);
            EXPECT_TRUE(n == 4 && (c == states[0].colour || c == states[1].colour));
            ++seen[n == 4 ? "colour file: RGBCOLOR whole" : "colour file: no RGBCOLOR yet"];
        }
    }
    std::size_t temp_files = 0;
    for (const auto& entry : fs::directory_iterator(home.root() / "config"))
        if (entry.path().filename() != "Tincel_settings")
            ++temp_files;
    seen["settings: temporary files left beside it"] = static_cast<int>(temp_files);
    for (const auto& [what, n] : seen) {
        std::printf("%s: %d\n", what.c_str(), n);
        RecordProperty(what, n);
    }

    // A later start takes the settings as they were left, and a drop of the
    // colour file gives one of the two colours or is ignored.
    const bool had_settings = fs::exists(home.settings_file());
    rgb_color start{}, dropped{};
    bool answered = false;
    std::string console;
    {
        AppRunner run;
        run.with_window([&](HuemarWindow& w) { start = w.CurrentColor(); });
        headless_display().drop_files({colour_file.string()});
        answered = headless_display().settle();
        run.with_window([&](HuemarWindow& w) { dropped = w.CurrentColor(); });
        console = run.close();
    }
    EXPECT_TRUE(answered);
    if (had_settings) {
        EXPECT_TRUE(start == states[0].colour || start == states[1].colour);
        EXPECT_EQ(console.find("Settings geschrieben"), std::string::npos) << console;
    }
    EXPECT_TRUE(dropped == states[0].colour || dropped == states[1].colour || dropped == start);
}

} // namespace
