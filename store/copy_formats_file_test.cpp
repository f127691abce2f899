// SPDX-License-Identifier: MIT
#include "store/copy_formats_file.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stdout_capture.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

// Checks that the user's copy formats follow the file on disk and that complaints about it reach
// the console once. Each test plants something at the path in a scratch home, asks one
// CopyFormatsFile for its formats more than once, and compares the whole captured output, so a
// repeated message fails as surely as a missing one. This helper cuts the formats down to their
// labels for the comparison.
std::vector<std::string> labels(const std::vector<CopyFormat>& formats) {
    std::vector<std::string> out;
    for (const CopyFormat& f : formats)
        out.push_back(f.label);
    return out;
}

TEST(CopyFormatsFile, TheFileIsReadWhenItChangedAndEachBadLineIsToldOnce) {
    ScratchHome home;
    const std::string path = copy_formats_path();
    ASSERT_EQ(path, home.copy_formats_file().string());
    CopyFormatsFile file(path);
    StdoutCapture console;
    EXPECT_TRUE(file.formats().empty()) << "no file";
    EXPECT_EQ(console.text(), "");

    fs::create_directories(home.copy_formats_file().parent_path());
    write_file(path, "Hex0x = 0x{HEX}\nbroken\n");
    EXPECT_EQ(labels(file.formats()), std::vector<std::string>{"Hex0x"});
    // Nothing was written in between, so this answer comes from the list already held.
    EXPECT_EQ(labels(file.formats()), std::vector<std::string>{"Hex0x"});
    // Edited: read again; the line already told is not told again.
    write_file(path, "Hex0x = 0x{HEX}\nbroken\nTwo = {r} {oops}\nThree = {g}\n");
    // Two is left out for its unknown placeholder, while Three after it still counts.
    EXPECT_EQ(labels(file.formats()), (std::vector<std::string>{"Hex0x", "Three"}));
    EXPECT_EQ(console.finish(), "swatchwell: " + path +
                                    ":2: no '=' between a label and a template\n"
                                    "swatchwell: " +
                                    path + ":3: {oops} is no placeholder\n");
}

TEST(CopyFormatsFile, AHugeOrStrangeFileCostsNothing) {
    struct Case {
        const char* what;
        void (*plant)(const std::string& path);
        std::string said;
    };
    const Case cases[] = {
        {"huge",
         [](const std::string& p) {
             // Eight bytes of a good format and 65536 of filler make 65544, just over the limit.
             // The good line would give a format if the file were read after all.
             write_file(p, "A = {r}\n" + std::string(copy_formats_file_limit, '#'));
         },
         ": larger than 65536 bytes, not read"},
        {"a FIFO", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, ": not a regular file"},
        {"a folder", [](const std::string& p) { fs::create_directory(p); }, ": not a regular file"},
    };
    // The FIFO has no writer, so an open that waited for one would hang the test here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchHome home;
        fs::create_directories(home.copy_formats_file().parent_path());
        const std::string path = home.copy_formats_file().string();
        c.plant(path);
        CopyFormatsFile file(path);
        StdoutCapture console;
        EXPECT_TRUE(file.formats().empty());
        // The second look must give the same empty list and add nothing to the console.
        EXPECT_TRUE(file.formats().empty());
        EXPECT_EQ(console.finish(), "swatchwell: " + path + c.said + "\n");
    }
}

} // namespace
