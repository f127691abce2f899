// SPDX-License-Identifier: MIT
#include "platform/storage/background.h"
#include "platform/storage/mime_type.h"
#include "platform/support/program_name.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stand_in_program.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Checks how descriptions are looked up and set, over files laid out in a ScratchHome, where
// "data" acts as the data home and "sysdata" as a system data directory. Lookups go through
// description_of, which builds a new BMimeType for each call and turns any failing status into
// "(none)", so a result reflects the files and the refreshes pending at that moment. Tests that
// set a description call wait_for_background_work before they end, because the refresh works
// inside the scratch directory.
std::string description_of(const char* type) {
    char text[B_MIME_TYPE_LENGTH];
    return BMimeType(type).GetShortDescription(text) == B_OK ? text : "(none)";
}

// body goes in unescaped, so a caller writes entities itself, as in "Colour &amp; swatch".
std::string package(const std::string& body) {
    return "<?xml version=\"1.0\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">" +
           body + "</mime-info>\n";
}

TEST(BMimeType, SetToAcceptsOnlyMediaSlashSubtype) {
    // Each bad entry meets one rule: no slash, a slash at index 0, nothing after the slash, a
    // second slash ("../../x" fails here too), or a space, which is no type character.
    const std::pair<const char*, status_t> cases[] = {
        {"image/x-rgbcolor", B_OK}, {"application/x-vnd.Tarvik-Swatchwell", B_OK},
        {"image/svg+xml", B_OK},    {"image", B_BAD_VALUE},
        {"/x", B_BAD_VALUE},        {"image/", B_BAD_VALUE},
        {"a/b/c", B_BAD_VALUE},     {"image/x rgb", B_BAD_VALUE},
        {"../../x", B_BAD_VALUE},   {"", B_BAD_VALUE},
    };
    for (const auto& [type, status] : cases)
        EXPECT_EQ(BMimeType(type).InitCheck(), status) << type;
    EXPECT_EQ(BMimeType(nullptr).InitCheck(), B_BAD_VALUE);
    // 301 characters with one slash at index 5: well formed, so only the length limit of 256 can
    // refuse it.
    EXPECT_EQ(BMimeType(std::string(300, 'a').insert(5, "/").c_str()).InitCheck(), B_BAD_VALUE);
    char text[B_MIME_TYPE_LENGTH];
    EXPECT_EQ(BMimeType().GetShortDescription(text), B_NO_INIT);
}

TEST(BMimeType, ReadsTheUnlocalisedCommentFromPackagesAndDatabase) {
    ScratchHome home;
    const std::string packages = home.path("sysdata/mime/packages");
    std::filesystem::create_directories(packages);
    // Packages are read in sorted name order, hence the letter prefixes: this cut-off file comes
    // first and names the wanted type, and the search must go on past it to c-ours.xml.
    write_file(packages + "/a-broken.xml", "<mime-info><mime-type type=\"image/x-rgbcolor\"><comm");
    write_file(packages + "/b-other.xml",
               package("<mime-type type=\"image/png\"><comment>PNG image</comment></mime-type>"));
    // The localised comment stands before the plain one, so taking the first comment found would
    // give "RGB-Farbe".
    write_file(packages + "/c-ours.xml",
               package("<mime-type type=\"image/x-rgbcolor\">"
                       "<comment xml:lang=\"de\">RGB-Farbe</comment>"
                       "<glob pattern=\"*.rgb\"/><comment>Colour &amp; swatch</comment>"
                       "</mime-type>"));
    ASSERT_EQ(mkfifo((packages + "/d-fifo.xml").c_str(), 0644), 0); // must not hang the search

    EXPECT_EQ(description_of("image/x-rgbcolor"), "Colour & swatch");
    EXPECT_EQ(description_of("image/png"), "PNG image");
    EXPECT_EQ(description_of("image/X-RGBColor"), "Colour & swatch");
    // Only a type that no earlier package describes gets as far as d-fifo.xml, so this is the
    // lookup that meets the FIFO.
    EXPECT_EQ(description_of("image/x-unknown"), "(none)");

    // A refreshed database is read from its per-type file; the packages are
    // then only read again once they are newer than the refresh.
    const std::string database = home.path("sysdata/mime/image");
    std::filesystem::create_directories(database);
    write_file(database + "/x-rgbcolor.xml",
               "<?xml version=\"1.0\"?><mime-type type=\"image/x-rgbcolor\">"
               "<comment>From the database</comment></mime-type>");
    // The time of "types" is compared with that of the packages directory. Written last, it makes
    // the packages count as already refreshed.
    write_file(home.path("sysdata/mime/types"), "image/x-rgbcolor\n");
    EXPECT_EQ(description_of("image/x-rgbcolor"), "From the database");
    // The PNG comment is still in b-other.xml, but there is no image/png.xml and current packages
    // are not searched.
    EXPECT_EQ(description_of("image/png"), "(none)");
}

TEST(BMimeType, DataHomeComesBeforeDataDirs) {
    ScratchHome home;
    for (const char* dir : {"data", "sysdata"})
        std::filesystem::create_directories(home.path(dir) + "/mime/packages");
    write_file(home.path("sysdata/mime/packages/x.xml"),
               package("<mime-type type=\"a/b\"><comment>system</comment></mime-type>"));
    EXPECT_EQ(description_of("a/b"), "system");
    write_file(home.path("data/mime/packages/x.xml"),
               package("<mime-type type=\"a/b\"><comment>user</comment></mime-type>"));
    EXPECT_EQ(description_of("a/b"), "user");
}

// The parameter says whether PATH is left alone (true) or points at the scratch root, where no
// refresh program is found and none is queued.
class SetShortDescription : public ::testing::TestWithParam<bool> {};

// With and without update-mime-database on the PATH.
TEST_P(SetShortDescription, WritesAPackageThatReadsBack) {
    ScratchHome home;
    const bool refresh = GetParam();
    const ScopedEnv path("PATH", refresh ? std::getenv("PATH") : home.root().c_str());
    BMimeType mime("image/x-rgbcolor");
    ASSERT_EQ(mime.SetShortDescription("RGB-Color <&>"), B_OK);

    // The package is named after the program that wrote it.
    const std::string file =
        home.path("data/mime/packages/" + std::string(program_name()) + "-image-x-rgbcolor.xml");
    struct stat info {};
    ASSERT_EQ(stat(file.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
    // Looks at the raw file, since reading the description back would undo the escaping and hide a
    // missing one.
    EXPECT_NE(read_file(file).find("<comment>RGB-Color &lt;&amp;&gt;</comment>"),
              std::string::npos);
    EXPECT_EQ(description_of("image/x-rgbcolor"), "RGB-Color <&>");
    wait_for_background_work();
    if (refresh && access("/usr/bin/update-mime-database", X_OK) == 0) {
        EXPECT_TRUE(std::filesystem::exists(home.path("data/mime/image/x-rgbcolor.xml")));
    }
    // With the refresh ended, the lookup goes by the normal order again: the per-type file if one
    // was made, else the package.
    EXPECT_EQ(description_of("image/x-rgbcolor"), "RGB-Color <&>");

    // The file name depends only on program and type, so this replaces the first package instead
    // of adding a second that would compete with it.
    ASSERT_EQ(mime.SetShortDescription("Second"), B_OK);
    EXPECT_EQ(description_of("image/x-rgbcolor"), "Second");
    wait_for_background_work();
    EXPECT_EQ(description_of("image/x-rgbcolor"), "Second");
}

INSTANTIATE_TEST_SUITE_P(Refresh, SetShortDescription, ::testing::Bool());

// The refresh runs while the caller goes on. Meanwhile the description is
// read from the package, even over an older refreshed database that looks
// current; changes while it runs are refreshed once more after it, not once
// each; every child is reaped.
TEST(BMimeType, RefreshRunsInTheBackground) {
    ScratchHome home;
    const bool installed = access("/usr/bin/update-mime-database", X_OK) == 0;
    for (const char* dir : {"data/mime/image", "data/mime/packages"})
        std::filesystem::create_directories(home.path(dir));
    // A per-type file is tried before any package, so once a description is set only the record of
    // the running refresh keeps "Old" from being returned.
    write_file(home.path("data/mime/image/x-rgbcolor.xml"),
               "<?xml version=\"1.0\"?><mime-type type=\"image/x-rgbcolor\">"
               "<comment>Old</comment></mime-type>");
    write_file(home.path("data/mime/types"), "image/x-rgbcolor\n");
    std::filesystem::last_write_time(home.path("data/mime/types"),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::hours(1));
    ASSERT_EQ(description_of("image/x-rgbcolor"), "Old");
    StandInProgram refresh(home.path("bin"), "update-mime-database",
                           installed ? "exec /usr/bin/update-mime-database \"$@\"" : "");

    BMimeType mime("image/x-rgbcolor");
    ASSERT_EQ(mime.SetShortDescription("First"), B_OK);
    // The first refresh must have started before the next change. While it is still queued, later
    // requests would join it and the count below would be 1.
    ASSERT_TRUE(eventually([&] { return refresh.starts() == 1; }));
    EXPECT_EQ(refresh.released(), 0) << "the caller waited for the refresh";
    EXPECT_EQ(description_of("image/x-rgbcolor"), "First");
    ASSERT_EQ(mime.SetShortDescription("Second"), B_OK);
    ASSERT_EQ(mime.SetShortDescription("Third"), B_OK);
    EXPECT_EQ(description_of("image/x-rgbcolor"), "Third");

    refresh.release();
    wait_for_background_work();
    // "First" is one start; "Second" queues another behind it, and "Third" finds that one queued
    // and adds none.
    EXPECT_EQ(refresh.starts(), 2);
    // Cleared so that an ECHILD left from earlier cannot satisfy the check. With WNOHANG, waitpid
    // would return 0 for a child still running.
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "a child was left unreaped";
    EXPECT_EQ(errno, ECHILD);
    if (installed) {
        EXPECT_NE(read_file(home.path("data/mime/image/x-rgbcolor.xml")).find("Third"),
                  std::string::npos);
        EXPECT_EQ(description_of("image/x-rgbcolor"), "Third");
    }
    // Once it has ended, the refreshed database is what is read again.
    write_file(home.path("data/mime/image/x-rgbcolor.xml"),
               "<?xml version=\"1.0\"?><mime-type type=\"image/x-rgbcolor\">"
               "<comment>Refreshed</comment></mime-type>");
    std::filesystem::last_write_time(home.path("data/mime/types"),
                                     std::filesystem::file_time_type::clock::now() +
                                         std::chrono::hours(1));
    // The package still says "Third", so this answer shows that the directory is no longer marked
    // as refreshing.
    EXPECT_EQ(description_of("image/x-rgbcolor"), "Refreshed");
}

TEST(BMimeType, DescriptionEdgeCases) {
    ScratchHome home;
    BMimeType mime("image/x-rgbcolor");
    EXPECT_EQ(mime.SetShortDescription(""), B_BAD_VALUE);
    // Control characters below 0x20 are refused, except tab and line ends.
    EXPECT_EQ(mime.SetShortDescription("bad\x01"), B_BAD_VALUE);
    EXPECT_EQ(mime.SetShortDescription("cut \xC3"), B_BAD_VALUE); // not UTF-8

    // Longer than the caller's buffer: cut before a character, never inside.
    std::string long_text(B_MIME_TYPE_LENGTH - 2, 'a');
    // 254 letters, then a two-byte character at 254 and 255. The buffer has room for 255 bytes of
    // text, which would split it, so the cut moves back to 254.
    long_text += "\xC3\xA9tail";
    ASSERT_EQ(mime.SetShortDescription(long_text.c_str()), B_OK);
    EXPECT_EQ(description_of("image/x-rgbcolor"), std::string(B_MIME_TYPE_LENGTH - 2, 'a'));
    wait_for_background_work();

    // The data home cannot be made: an error, no crash.
    write_file(home.path("plain"), "x");
    // "plain" is a regular file, so no directory can be made beneath it.
    const ScopedEnv data("XDG_DATA_HOME", home.path("plain/data").c_str());
    EXPECT_NE(mime.SetShortDescription("x"), B_OK);
}

} // namespace
