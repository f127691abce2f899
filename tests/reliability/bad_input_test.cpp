// SPDX-License-Identifier: MIT
// Bad inputs, end to end on the headless display: what the user sees and
// what the console shows for each. None may crash or block the window.

#include "app/app_path.h"
#include "platform/app/message.h"
#include "platform/headless/headless_display.h"
#include "platform/storage/node.h"
#include "store/settings.h"
#include "tests/support/app_runner.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <linux/fs.h>
#include <optional>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr BPoint panel{184, 110};
constexpr rgb_color start_grey{216, 216, 216, 0};

void settle() {
    ASSERT_TRUE(headless_display().settle()) << "the window stopped answering";
}

// What the run printed since the last call, read from the file that
// captures standard output while the capture goes on.
rgb_color current_of(const AppRunner& run) {
    rgb_color c{};
    run.with_window([&](HuemarWindow& w) { c = w.CurrentColor(); });
    return c;
}

rgb_color remembered(const AppRunner& run) {
    rgb_color c{};
    run.with_window([&](HuemarWindow&) { c = backcolor; });
    return c;
}

rgb_color opaque(rgb_color c) {
    return {c.red, c.green, c.blue, 255};
}

// A file whose "RGBCOLOR" holds the given bytes (type 'RGBC'); false when
// the file system refuses a value that long.
bool with_rgbcolor(const fs::path& file, const std::string& bytes) {
    if (!fs::exists(file))
        write_file(file, "#");
    BNode node(file.c_str());
    return node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, bytes.data(), bytes.size()) ==
           static_cast<ssize_t>(bytes.size());
}

// What a row left behind. Console capture swallows test failures, so rows
// are looked at during the run and judged after it.
struct Seen {
    bool answered = false;
    rgb_color current{};
    rgb_color remembered{};
    rgb_color panel{};
    std::string console;
};

Seen look(AppRunner& run) {
    Seen s;
    s.answered = headless_display().settle();
    s.current = current_of(run);
    s.remembered = remembered(run);
    s.panel = headless_display().pixel(static_cast<int>(panel.x), static_cast<int>(panel.y));
    s.console = run.take_console();
    return s;
}

// Whether a save's alert is up over the window. Pre: settled after the
// save, which shows the alert before its window's frame is answered.
bool alert_opened() {
    return headless_display().title() == "Color not saved";
}

// Whether the window is the only one left (waits a while for an alert to go).
bool window_alone() {
    for (int i = 0; i < 300 && headless_display().surface_count() != 1; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return headless_display().surface_count() == 1;
}

bool root() {
    return geteuid() == 0;
}

TEST(BadInput, DroppedText) {
    struct Row {
        const char* what;
        std::string text;
        rgb_color colour; // what the window then shows (panel and caption)
        std::string console;
    };
    std::string mebibyte(1 << 20, 'A');
    std::string hashed_mebibyte = "#" + std::string((1 << 20) - 1, 'c');
    const Row rows[] = {
        {"0 bytes", "", {0, 0, 0, 0}, " *dragged text/plain* '' '0' \n"},
        {"1 MiB", mebibyte, {170, 170, 170, 0}, " *dragged text/plain* 'AAAAAA' '6' \n"},
        {"1 MiB after #",
         hashed_mebibyte,
         {204, 204, 204, 0},
         " *dragged text/plain* '#cccccc' '7' \n#"},
        {"NUL first", std::string("\0FFAA33", 7), {0, 0, 0, 0}, " *dragged text/plain* '' '0' \n"},
        {"NUL inside",
         std::string("FF\0AA33", 7),
         {255, 0, 0, 0},
         " *dragged text/plain* 'FF' '2' \n"},
        // A two-byte character is two non-hex bytes.
        {"invalid UTF-8",
         "\xc3\xff"
         "FFFF",
         {0, 255, 255, 0},
         " *dragged text/plain* '\xc3\xff"
         "FFFF' '6' \n"},
        {"UTF-8",
         "\xc3\xa9"
         "FFFF",
         {0, 255, 255, 0},
         " *dragged text/plain* '\xc3\xa9"
         "FFFF' '6' \n"},
        {"lone #", "#", {0, 0, 0, 0}, " *dragged text/plain* '#' '1' \n#"},
    };
    ScratchHome home;
    std::vector<Seen> seen;
    {
        AppRunner run;
        run.take_console();
        for (const Row& row : rows) {
            headless_display().drop_text(row.text);
            seen.push_back(look(run));
        }
    }
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_TRUE(seen[i].answered);
        EXPECT_EQ(seen[i].current, rows[i].colour);
        EXPECT_EQ(seen[i].panel, opaque(rows[i].colour));
        EXPECT_EQ(seen[i].remembered, start_grey);
        EXPECT_EQ(seen[i].console, rows[i].console);
    }
}

enum class Taken { nothing, attribute, content };

TEST(BadInput, DroppedAndOpenedFiles) {
    ScratchHome home;
    const fs::path dir = home.root() / "drops";
    fs::create_directories(dir / "folder");
    const std::string colour = std::string("\x0A\x14\x1E\xFF", 4);

    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    ASSERT_TRUE(with_rgbcolor(dir / "unreadable.rgb", colour));
    ASSERT_EQ(chmod((dir / "unreadable.rgb").c_str(), 0), 0);
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    ASSERT_TRUE(with_rgbcolor(dir / "target.rgb", colour));
    fs::create_symlink(dir / "target.rgb", dir / "link.rgb");
    write_file(dir / "no_attr.rgb", "#0A141E");
    write_file(dir / "by_hand.rgb", "#0a141e\n");
    write_file(dir / "long_text.rgb", "#0A141E is a dark blue\n");
    write_file(dir / "attr3_content.rgb", "#0A141E");
    ASSERT_TRUE(with_rgbcolor(dir / "attr3_content.rgb", colour.substr(0, 3)));
    ASSERT_TRUE(with_rgbcolor(dir / "attr0.rgb", ""));
    ASSERT_TRUE(with_rgbcolor(dir / "attr3.rgb", colour.substr(0, 3)));
    ASSERT_TRUE(with_rgbcolor(dir / "attr4.rgb", colour));
    ASSERT_TRUE(with_rgbcolor(dir / "attr8.rgb", colour + "\x01\x02\x03\x04"));
    ASSERT_TRUE(with_rgbcolor(dir / "attr_long.rgb", colour + std::string(3000, '\x7F')));
    // 65536 bytes and the 4-byte type code exceed what Linux stores for one
    // attribute: the write is refused, so the file arrives without one.
    EXPECT_FALSE(with_rgbcolor(dir / "attr65536.rgb", colour + std::string(65532, '\x7F')));
    write_file(dir / "wrong_type.rgb", "#");
    BNode((dir / "wrong_type.rgb").c_str())
        .WriteAttr("RGBCOLOR", B_STRING_TYPE, 0, "\x0A\x14\x1E", 4);

    struct Row {
        const char* what;
        fs::path file;
        Taken taken;
    };
    const Row rows[] = {
        {"directory", dir / "folder", Taken::nothing},
        {"FIFO", dir / "fifo", Taken::nothing},
        {"/dev/zero", "/dev/zero", Taken::nothing},
        // Root reads every file's attributes; anyone else is refused.
        {"unreadable file", dir / "unreadable.rgb", root() ? Taken::attribute : Taken::nothing},
        {"dangling link", dir / "dangling", Taken::nothing},
        // Followed to the colour file it names.
        {"link to a colour file", dir / "link.rgb", Taken::attribute},
        {"missing file", dir / "missing.rgb", Taken::nothing},
        {"no RGBCOLOR, colour content", dir / "no_attr.rgb", Taken::content},
        {"no RGBCOLOR, written by hand", dir / "by_hand.rgb", Taken::content},
        {"no RGBCOLOR, a longer text", dir / "long_text.rgb", Taken::nothing},
        {"RGBCOLOR of 3 bytes, colour content", dir / "attr3_content.rgb", Taken::content},
        {"RGBCOLOR of 0 bytes", dir / "attr0.rgb", Taken::nothing},
        {"RGBCOLOR of 3 bytes", dir / "attr3.rgb", Taken::nothing},
        {"RGBCOLOR of 4 bytes", dir / "attr4.rgb", Taken::attribute},
        {"RGBCOLOR of 8 bytes", dir / "attr8.rgb", Taken::attribute},
        {"RGBCOLOR of 3004 bytes", dir / "attr_long.rgb", Taken::attribute},
        {"RGBCOLOR of 65536 bytes", dir / "attr65536.rgb", Taken::nothing},
        {"RGBCOLOR typed CSTR", dir / "wrong_type.rgb", Taken::nothing},
    };

    const rgb_color dropped_colour{10, 20, 30, 255};
    const rgb_color content_colour{10, 20, 30, 0};
    auto want_colour = [&](Taken taken) {
        return taken == Taken::attribute ? dropped_colour
               : taken == Taken::content ? content_colour
                                         : rgb_color{216, 216, 216, 0};
    };
    auto line_for = [](Taken taken) -> std::string {
        return taken == Taken::attribute ? ">>> *dragged RGBCOLOR* '0A141E'\n"
               : taken == Taken::content ? ">>> *dragged content* '0A141E'\n"
                                         : "";
    };
    struct Outcome {
        const Row* row;
        bool opened;
        Seen seen;
    };
    std::vector<Outcome> outcomes;
    {
        AppRunner run;
        for (const Row& row : rows) {
            for (const bool opened : {false, true}) {
                run.with_window([&](HuemarWindow&) { backcolor = start_grey; });
                headless_display().drop_text("D8D8D8"); // back to the start colour, alpha 0
                settle();
                run.take_console();
                Outcome outcome{&row, opened, {}};
                std::string console;
                if (opened) {
                    BMessage refs(B_REFS_RECEIVED);
                    const entry_ref ref(row.file.string());
                    refs.AddRef("refs", &ref);
                    be_app->PostMessage(&refs);
                    // An opening without files prints one line and stops: once
                    // it shows, the one before it has been handled in full.
                    be_app->PostMessage(B_REFS_RECEIVED);
                    for (int i = 0; i < 1000; ++i) {
                        console += run.take_console();
                        const auto last = console.rfind("### Huemar-App:\n");
                        if (last != std::string::npos && last > 0)
                            break;
                        usleep(2000);
                    }
                } else {
                    headless_display().drop_files({row.file.string()});
                }
                outcome.seen = look(run);
                outcome.seen.console = console + outcome.seen.console;
                outcomes.push_back(outcome);
            }
        }
    }
    for (const Outcome& o : outcomes) {
        SCOPED_TRACE(std::string(o.row->what) +
                     (o.opened ? ", opened with the application" : ", dropped"));
        const rgb_color want = want_colour(o.row->taken);
        const bool takes_colour = o.row->taken != Taken::nothing;
        EXPECT_TRUE(o.seen.answered);
        EXPECT_EQ(o.seen.current, want);
        EXPECT_EQ(o.seen.remembered, takes_colour ? want : start_grey);
        EXPECT_EQ(o.seen.panel, opaque(want));
        const std::string taken = line_for(o.row->taken);
        if (o.opened) {
            EXPECT_EQ(o.seen.console, "### Huemar-App:\nRR. . . " + o.row->file.string() + "\n" +
                                          taken + "### Huemar-App:\n");
        } else {
            EXPECT_EQ(o.seen.console, taken);
        }
    }
}

std::string settings_bytes(std::uint32_t x_bits, std::uint32_t y_bits, rgb_color c) {
    std::string bytes(12, '\0');
    std::memcpy(bytes.data(), &x_bits, 4);
    std::memcpy(bytes.data() + 4, &y_bits, 4);
    std::memcpy(bytes.data() + 8, &c, 4);
    return bytes;
}

std::uint32_t bits(float f) {
    std::uint32_t b = 0;
    std::memcpy(&b, &f, 4);
    return b;
}

const std::string default_settings = settings_bytes(bits(30), bits(50), start_grey);

struct StartSeen {
    bool answered = false;
    BRect frame;
    BRect bounds;
    rgb_color current{};
    std::string console;
    std::string file_after;
};

StartSeen start_and_close(const ScratchHome& home) {
    StartSeen s;
    std::string console;
    {
        AppRunner run;
        s.answered = headless_display().settle();
        run.with_window([&](HuemarWindow& w) {
            s.frame = w.Frame();
            s.bounds = w.Bounds();
            s.current = w.CurrentColor();
        });
        s.console = run.close();
    }
    s.file_after = read_file(home.settings_file());
    return s;
}

// Every length from 0 to 16: shorter than 12 is replaced by the defaults at
// start; 12 or more opens at the stored place and is rewritten as 12 on close.
TEST(BadInput, SettingsFilesOfEveryLength) {
    const std::string stored = settings_bytes(bits(100), bits(200), {10, 20, 30, 255}) + "XXXX";
    for (std::size_t length = 0; length <= 16; ++length) {
        SCOPED_TRACE(length);
        ScratchHome home;
        write_file(home.settings_file(), stored.substr(0, length));
        const StartSeen s = start_and_close(home);
        const bool loads = length >= 12;
        EXPECT_TRUE(s.answered);
        EXPECT_EQ(s.frame, (loads ? BRect(100, 200, 380, 338) : BRect(30, 50, 310, 188)));
        EXPECT_EQ(s.current, (loads ? rgb_color{10, 20, 30, 255} : start_grey));
        EXPECT_EQ(s.console.find("Settings geschrieben..\n") != std::string::npos, !loads);
        EXPECT_EQ(s.file_after, loads ? stored.substr(0, 12) : default_settings);
    }
}

// Finite positions are used as stored, however far off any screen; a NaN or
// infinite one falls back to its default. The window still opens at its
// size, draws and answers, and the position it used goes back on close.
TEST(BadInput, SettingsWithPositionsThatAreNotOnAnyScreen) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Row {
        const char* what;
        std::uint32_t x, y;
        float left, top; // where the window opens
    };
    const Row rows[] = {
        {"NaN", 0x7FC00000u, 0xFFC00001u, 30, 50},
        {"infinite", bits(inf), bits(-inf), 30, 50},
        {"NaN and a place", 0x7FC00000u, bits(400), 30, 400},
        {"far off", bits(1e7f), bits(-1e7f), 1e7f, -1e7f},
        {"negative", bits(-5000), bits(-1), -5000, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchHome home;
        const std::string stored = settings_bytes(row.x, row.y, {1, 2, 3, 4});
        write_file(home.settings_file(), stored);
        const StartSeen s = start_and_close(home);
        EXPECT_TRUE(s.answered);
        EXPECT_EQ(s.frame.left, row.left);
        EXPECT_EQ(s.frame.top, row.top);
        EXPECT_EQ(s.bounds, BRect(0, 0, 280, 138)) << "the window keeps its size";
        EXPECT_EQ(s.current, (rgb_color{1, 2, 3, 4}));
        EXPECT_EQ(s.console.find("Settings geschrieben"), std::string::npos);
        EXPECT_EQ(s.file_after, settings_bytes(bits(row.left), bits(row.top), {1, 2, 3, 4}));
    }
}

// A position so large that adding the window's size to it changes nothing
// would give a window of no size at all; it falls back to the default.
TEST(BadInput, HugePositionKeepsTheWindowSize) {
    ScratchHome home;
    write_file(home.settings_file(), settings_bytes(bits(3.4e38f), bits(-3.4e38f), {1, 2, 3, 4}));
    const StartSeen s = start_and_close(home);
    EXPECT_TRUE(s.answered);
    EXPECT_EQ(s.bounds, BRect(0, 0, 280, 138));
    EXPECT_EQ(s.frame, BRect(30, 50, 310, 188));
}

// No usable settings directory: the defaults stay in force, the console
// says so twice per start, and the window opens normally.
TEST(BadInput, UnusableHome) {
    struct Row {
        const char* what;
        std::function<std::string(const ScratchHome&)> home; // HOME to set
        bool writable;
    };
    const Row rows[] = {
        {"HOME is /dev/null", [](const ScratchHome&) { return std::string("/dev/null"); }, false},
        {"HOME is a file",
         [](const ScratchHome& h) {
             write_file(h.root() / "file", "");
             return (h.root() / "file").string();
         },
         false},
        {"~/.config is a file",
         [](const ScratchHome& h) {
             write_file(h.root() / "home" / ".config", "");
             return (h.root() / "home").string();
         },
         false},
        {"HOME does not exist yet",
         [](const ScratchHome& h) { return (h.root() / "new" / "home").string(); }, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ScratchHome scratch;
        const std::string home = row.home(scratch);
        const ScopedEnv user_home("HOME", home.c_str());
        const ScopedEnv no_config("XDG_CONFIG_HOME", nullptr);
        StartSeen s;
        {
            AppRunner run;
            s.answered = headless_display().settle();
            run.with_window([&](HuemarWindow& w) { s.frame = w.Frame(); });
            s.console = run.close();
        }
        EXPECT_TRUE(s.answered);
        EXPECT_EQ(s.frame, BRect(30, 50, 310, 188));
        if (row.writable) {
            EXPECT_EQ(s.console.find("can't set(fn)!"), std::string::npos) << s.console;
            EXPECT_EQ(read_file(home + "/.config/Tincel_settings"), default_settings);
            EXPECT_EQ(fs::status(home + "/.config").permissions() & fs::perms::all,
                      fs::perms::owner_all);
        } else {
            const auto first = s.console.find("can't set(fn)!\nSettings geschrieben..\n");
            EXPECT_NE(first, std::string::npos) << s.console;
            // Closing tries once more, and says so once more.
            EXPECT_GT(s.console.rfind("can't set(fn)!\n"), first) << s.console;
        }
    }
}

// An application directory that cannot take the file sends the save to
// Swatchwell in the pictures folder, and the console names that path. With
// no usable pictures folder either, the save's lines show, nothing is
// written, and the window goes on.
TEST(BadInput, ApplicationDirectoryThatCannotBeWritten) {
    ScratchHome home;
    write_file(home.root() / "plain_file", "");
    const ReadOnlyDirectory read_only(home.root() / "read_only");
    const std::string pictures = (home.root() / "home" / "Pictures" / "Swatchwell").string() + "/";
    struct Row {
        const char* what;
        std::string dir;
    };
    std::vector<Row> rows = {
        {"missing directory", (home.root() / "missing").string() + "/"},
        {"a file, not a directory", (home.root() / "plain_file").string() + "/"},
    };
    if (!read_only.writable())
        rows.push_back({"read-only directory", (home.root() / "read_only").string() + "/"});
    else
        std::printf("read-only directory not tested: it stays writable for this user here\n");
    struct Outcome {
        bool answered;
        std::string console;
        bool saved;
    };
    std::vector<Outcome> outcomes;
    Outcome nowhere{};
    {
        AppRunner run;
        for (const Row& row : rows) {
            run.with_window([&](HuemarWindow&) { path2app = row.dir; });
            run.take_console();
            headless_display().click(BPoint(231, 118)); // Save Color
            const Seen seen = look(run);
            outcomes.push_back({seen.answered, seen.console, fs::exists(pictures + "D8D8D8.rgb")});
            fs::remove(pictures + "D8D8D8.rgb");
        }
        // Pictures is taken by a file: the folder cannot be made.
        fs::remove_all(home.root() / "home" / "Pictures");
        write_file(home.root() / "home" / "Pictures", "");
        run.with_window([&](HuemarWindow&) { path2app = rows[0].dir; });
        run.take_console();
        headless_display().click(BPoint(231, 118));
        const Seen seen = look(run);
        nowhere = {seen.answered, seen.console, false};
        EXPECT_TRUE(alert_opened());
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows[i].what);
        EXPECT_TRUE(outcomes[i].answered);
        const std::string saving = "FileToSave: '" + pictures + "D8D8D8.rgb'\n";
        EXPECT_EQ(outcomes[i].console.find(saving), 0u) << outcomes[i].console;
        EXPECT_EQ(outcomes[i].console.find("Bad Node! \n"), std::string::npos)
            << outcomes[i].console;
        EXPECT_TRUE(outcomes[i].saved);
        EXPECT_FALSE(fs::exists(rows[i].dir + "D8D8D8.rgb"));
    }
    EXPECT_TRUE(nowhere.answered);
    EXPECT_EQ(nowhere.console.find("FileToSave: '" + pictures + "D8D8D8.rgb'\n"), 0u)
        << nowhere.console;
    EXPECT_NE(nowhere.console.find("Bad Node! \n"), std::string::npos) << nowhere.console;
}

// Whatever is planted at the colour file's name, a save never writes
// through it or blocks on it: links, a FIFO and a device are replaced by
// the colour file; a directory and a read-only file are left alone and the
// save says why. The window answers after every save.
TEST(BadInput, PlantedTargetsAtTheColourFileName) {
    ScratchHome home;
    const fs::path app = home.root() / "app";
    const fs::path victim = home.root() / "victim.txt";
    const fs::path nowhere = home.root() / "nowhere";
    const fs::path target = app / "D8D8D8.rgb";
    fs::create_directories(app);
    write_file(victim, "precious");
    enum class Then { saved, refused };
    struct Row {
        const char* what;
        std::function<void()> plant;
        Then then;
        const char* cause;
    };
    const Row rows[] = {
        {"link to a file outside", [&] { fs::create_symlink(victim, target); }, Then::saved, ""},
        {"dangling link", [&] { fs::create_symlink(nowhere, target); }, Then::saved, ""},
        {"FIFO", [&] { ASSERT_EQ(mkfifo(target.c_str(), 0644), 0); }, Then::saved, ""},
        {"directory",
         [&] {
             fs::create_directory(target);
             write_file(target / "inside", "kept");
         },
         Then::refused, "Is a directory"},
        {"read-only file",
         [&] {
             write_file(target, "#010203");
             fs::permissions(target, fs::perms::owner_read | fs::perms::group_read);
         },
         Then::refused, "Permission denied"},
    };
    struct Outcome {
        bool answered;
        std::string console;
        bool regular;
        std::string content;
        std::optional<std::string> attribute;
        bool alerted = false;
    };
    std::vector<Outcome> outcomes;
    {
        AppRunner run;
        run.with_window([&](HuemarWindow&) { path2app = app.string() + "/"; });
        for (const Row& row : rows) {
            fs::remove_all(target);
            row.plant();
            run.take_console();
            headless_display().click(BPoint(231, 118)); // Save Color
            const Seen seen = look(run);
            Outcome o{seen.answered, seen.console, fs::is_regular_file(fs::symlink_status(target)),
                      "", std::nullopt};
            if (o.regular)
                o.content = read_file(target);
            char colour[4] = {};
            BNode node(target.c_str());
            if (node.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, colour, 4) == 4)
                o.attribute = std::string(colour, 4);
            // A refused save says why in an alert, which the user closes.
            o.alerted = alert_opened();
            if (o.alerted)
                headless_display().key(HeadlessKey::enter);
            EXPECT_TRUE(window_alone());
            outcomes.push_back(o);
        }
    }
    const std::string saving = "FileToSave: '" + target.string() + "'\n";
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].what);
        const Outcome& o = outcomes[i];
        EXPECT_TRUE(o.answered);
        EXPECT_EQ(o.console.find(saving), 0u) << o.console;
        if (rows[i].then == Then::saved) {
            EXPECT_EQ(o.console.find("Not saved"), std::string::npos) << o.console;
            EXPECT_TRUE(o.regular);
            EXPECT_EQ(o.content, "#D8D8D8");
            EXPECT_EQ(o.attribute, std::string("\xD8\xD8\xD8\x00", 4));
            EXPECT_FALSE(o.alerted);
        } else {
            EXPECT_TRUE(o.alerted);
            const std::string refused =
                "Bad Node! \nNot saved: '" + target.string() + "': " + rows[i].cause + "\n";
            EXPECT_NE(o.console.find(refused), std::string::npos) << o.console;
            EXPECT_FALSE(o.attribute);
        }
    }
    EXPECT_EQ(read_file(victim), "precious");
    EXPECT_FALSE(fs::exists(nowhere));
    EXPECT_EQ(read_file(target), "#010203"); // the read-only file, as it was
}

// The application directory may be of any length, past the kernel's limit
// for one path too: the file is saved and can be dropped back.
TEST(BadInput, VeryLongApplicationPath) {
    ScratchHome home;
    struct Row {
        const char* what;
        int depth;
    };
    const Row rows[] = {{"300 characters", 1}, {"past PATH_MAX", 20}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // mkdir refuses a path past the limit: walk down, one level at a time.
        fs::path dir = home.app_dir() / row.what;
        fs::create_directories(dir);
        ASSERT_EQ(chdir(dir.c_str()), 0);
        for (int i = 0; i < row.depth; ++i) {
            const std::string part(250, static_cast<char>('a' + i));
            ASSERT_EQ(mkdir(part.c_str(), 0700), 0);
            ASSERT_EQ(chdir(part.c_str()), 0);
            dir /= part;
        }
        ASSERT_EQ(chdir("/"), 0);
        const std::string app_dir = dir.string() + "/";
        std::string console;
        rgb_color after_drop{};
        {
            AppRunner run;
            run.with_window([&](HuemarWindow&) { path2app = app_dir; });
            headless_display().drop_text("123456");
            settle();
            headless_display().click(BPoint(231, 118)); // Save Color
            settle();
            headless_display().drop_text("000000");
            settle();
            headless_display().drop_files({app_dir + "123456.rgb"});
            settle();
            after_drop = current_of(run);
            console = run.close();
        }
        EXPECT_NE(console.find("FileToSave: '" + app_dir + "123456.rgb'\n"), std::string::npos);
        EXPECT_EQ(console.find("Bad Node!"), std::string::npos);
        EXPECT_EQ(after_drop, (rgb_color{0x12, 0x34, 0x56, 0}));
    }
}

} // namespace
