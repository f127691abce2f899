// SPDX-License-Identifier: MIT
#include "platform/screen/screen.h"
#include "platform/storage/background.h"
#include "platform/storage/node.h"
#include "store/colour_file.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"
#include "tests/support/stand_in_program.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Saves colours into a scratch home and checks the results from outside: the printed lines, the
// file's content, its extended attributes, its mode and what else is left in the folder. The
// ColourFile fixture supplies the folder and a save helper that returns the printed text, which
// the tests compare with exact strings. The type description is state shared between saves: the
// first save in a fresh home reports it missing and writes it, so tests expecting other output
// save once beforehand. The tests for a full disk and for missing attributes mount a small file
// system through Mounted and are skipped when that is not possible.
const std::string no_description = "NO ShortDescription !\n";
// Relative to the scratch home; a save creates this file when the type has no description yet.
const std::string package = "data/mime/packages/swatchwell-image-x-rgbcolor.xml";

class ColourFile : public ::testing::Test {
protected:
    ScratchHome home;
    std::string app = home.path("app") + "/";
    void SetUp() override { std::filesystem::create_directory(app); }
    // The refresh and sweep a save started end before their home goes.
    void TearDown() override { wait_for_background_work(); }

    // Saves and returns what was printed.
    static std::string save(rgb_color colour, bool name_checked, bool name_enabled, bool hex,
                            bool dez, const std::string& directory) {
        testing::internal::CaptureStdout();
        save_colour_file(colour, name_checked, name_enabled, hex, dez, directory);
        // Pushes out text still held in the stdio buffer, so that it lands in the capture before
        // that is read.
        fflush(stdout);
        return testing::internal::GetCapturedStdout();
    }
};

struct SaveCase {
    rgb_color colour;
    bool name_checked, name_enabled, hex, dez;
    const char* file;
    // A std::string with an explicit length, since a plain literal would stop at the zero: "255 10
    // 0" is 8 characters, 9 with it.
    std::string dez_color; // with its terminating zero
};

// The files a save produces, read back through BNode and the raw attributes.
TEST_F(ColourFile, SavesTheExampleColours) {
    // The name is used only when it is both checked and enabled, and then wins over hex and dez;
    // Red1.rgb comes out either way. Black with name_checked false therefore becomes 0-0-0.rgb.
    const SaveCase cases[] = {
        {{255, 10, 0, 255}, false, false, true, false, "FF0A00.rgb", std::string("255 10 0\0", 9)},
        {{255, 10, 0, 255},
         false,
         false,
         false,
         true,
         "255-10-0.rgb",
         std::string("255 10 0\0", 9)},
        {{255, 0, 0, 255}, true, true, true, false, "Red1.rgb", std::string("255 0 0\0", 8)},
        {{255, 0, 0, 255}, true, true, false, true, "Red1.rgb", std::string("255 0 0\0", 8)},
        {{255, 255, 255, 0},
         true,
         true,
         true,
         false,
         "White.rgb",
         std::string("255 255 255\0", 12)},
        {{0, 0, 0, 0}, false, true, false, true, "0-0-0.rgb", std::string("0 0 0\0", 6)},
        {{0, 0, 0, 0}, true, true, false, true, "Black.rgb", std::string("0 0 0\0", 6)},
        // Checked but disabled (no name): the hex name.
        {{1, 2, 3, 4}, true, false, true, false, "010203.rgb", std::string("1 2 3\0", 6)},
    };
    bool first = true;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = app + c.file;
        // Red1.rgb occurs twice in the table; removing it makes the second case create a new file
        // rather than overwrite one.
        std::remove(path.c_str());
        const std::string printed =
            save(c.colour, c.name_checked, c.name_enabled, c.hex, c.dez, app);
        // The type has no description only before the first save.
        EXPECT_EQ(printed, "FileToSave: '" + path + "'\n" + (first ? no_description : ""));
        first = false;

        const std::string content = read_file(path);
        // One '#' and six hex digits, with no newline after them.
        EXPECT_EQ(content.size(), 7u);
        EXPECT_EQ(content[0], '#');

        BNode node(path.c_str());
        ASSERT_EQ(node.InitCheck(), B_OK);
        rgb_color colour{};
        // Four bytes, one for each channel, so alpha is kept here although the content has no
        // place for it.
        EXPECT_EQ(node.ReadAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &colour, sizeof colour), 4);
        EXPECT_EQ(colour, c.colour);
        char text[16] = {};
        // The count includes the terminating zero: seven characters and one more.
        EXPECT_EQ(node.ReadAttr("hex_color", B_STRING_TYPE, 0, text, sizeof text), 8);
        EXPECT_EQ(std::string(text, 8), content + '\0');
        // The raw value starts with a four-byte type code, which ReadAttr does not hand back as
        // data.
        EXPECT_EQ(raw_xattr(path, "user.dez_color"), "CSTR" + c.dez_color);

        const uint8 index = BScreen().IndexForColor(c.colour);
        // A large icon is 32 by 32 pixels of one byte each, 1024 in all, filled with the colour's
        // palette index.
        EXPECT_EQ(raw_xattr(path, "user.BEOS:L:STD_ICON"), "ICON" + std::string(1024, char(index)));
        // The small icon is 16 by 16, hence 256 bytes.
        EXPECT_EQ(raw_xattr(path, "user.BEOS:M:STD_ICON"), "MICN" + std::string(256, char(index)));
        // Four bytes of type code, 16 of type name and the terminating zero make 21.
        EXPECT_EQ(raw_xattr(path, "user.BEOS:TYPE"), std::string("MIMSimage/x-rgbcolor\0", 21));
        // This attribute holds the bare name, with neither a type code nor a zero.
        EXPECT_EQ(raw_xattr(path, "user.mime_type"), "image/x-rgbcolor");
    }
    // The content is hex whatever the file is called, even for a decimal or colour name.
    EXPECT_EQ(read_file(app + "FF0A00.rgb"), "#FF0A00");
    EXPECT_EQ(read_file(app + "0-0-0.rgb"), "#000000");
    EXPECT_EQ(read_file(app + "White.rgb"), "#FFFFFF");
}

// The exact bytes other tools see.
TEST_F(ColourFile, GetfattrSeesTheEncoding) {
    if (access(GETFATTR, X_OK) != 0)
        GTEST_SKIP() << "getfattr is not installed";
    save({255, 10, 0, 255}, false, false, true, false, app);
    // The options dump the attributes of any name, with values in hex; 2>&1 puts error messages
    // into the output that a failure prints.
    const std::string command =
        std::string(GETFATTR) + " --absolute-names -d -m - -e hex '" + app + "FF0A00.rgb' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    // A line longer than the buffer arrives in several pieces, and appending them joins it again
    // before the search.
    while (fgets(buffer, sizeof buffer, pipe) != nullptr)
        output += buffer;
    pclose(pipe);
    // In the first line the last eight digits, ff0a00ff, are red 255, green 10, blue 0 and alpha
    // 255; the digits before them are the type code.
    for (const char* line : {
             "user.RGBCOLOR=0x52474243ff0a00ff\n",
             "user.hex_color=0x435354522346463041303000\n",
             "user.dez_color=0x43535452323535203130203000\n",
             "user.BEOS:TYPE=0x4d494d53696d6167652f782d726762636f6c6f7200\n",
             "user.mime_type=0x696d6167652f782d726762636f6c6f72\n",
         })
        EXPECT_NE(output.find(line), std::string::npos) << line << "in:\n" << output;
}

// Our attributes are rewritten; those of the user's (tags, a comment)
// and the file's mode stay; temporaries of a killed save are cleared.
TEST_F(ColourFile, OverwritesAnExistingFileKeepingWhatIsNotOurs) {
    const std::string path = app + "FF0A00.rgb";
    write_file(path, "#123456 and a much longer old content\n");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    ASSERT_EQ(setxattr(path.c_str(), "user.dez_color", "CSTR1 2 3 4 5 6 7\0", 18, 0), 0);
    ASSERT_EQ(setxattr(path.c_str(), "user.xdg.tags", "favourite", 9, 0), 0);
    const std::string stale = app + ".Red1.rgb.tmp-Q1w2E3";
    write_file(stale, "#FF");
    std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() -
                                                std::chrono::hours(2));
    for (int i = 0; i < 2; ++i)
        save({255, 10, 0, 255}, false, false, true, false, app);
    wait_for_background_work();
    EXPECT_EQ(read_file(path), "#FF0A00");
    EXPECT_EQ(raw_xattr(path, "user.dez_color"), std::string("CSTR255 10 0\0", 13));
    EXPECT_EQ(raw_xattr(path, "user.xdg.tags"), "favourite");
    struct stat info {};
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(app))
        left.push_back(entry.path().string());
    EXPECT_EQ(left, std::vector<std::string>{path});
}

// The folder is read for what killed saves left only at the first save of
// the run and after a save that failed, not at every save.
TEST_F(ColourFile, StaleTemporariesAreClearedAtTheFirstSaveAndAfterAFailure) {
    const auto plant = [&](const std::string& name) {
        const std::string stale = app + name;
        write_file(stale, "#FF");
        std::filesystem::last_write_time(stale, std::filesystem::file_time_type::clock::now() -
                                                    std::chrono::hours(2));
        return stale;
    };
    const std::string before_start = plant(".Red1.rgb.tmp-Q1w2E3");
    save({255, 10, 0, 255}, false, false, true, false, app);
    wait_for_background_work();
    EXPECT_FALSE(std::filesystem::exists(before_start));

    const std::string later = plant(".Blue.rgb.tmp-Z9x8Y7");
    save({0, 10, 0, 255}, false, false, true, false, app);
    EXPECT_TRUE(std::filesystem::exists(later)) << "the folder was read again";

    // A directory at the name makes the save fail, which sweeps again.
    std::filesystem::create_directory(app + "00FF00.rgb");
    EXPECT_NE(save({0, 255, 0, 255}, false, false, true, false, app).find("Not saved"),
              std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(later));
    EXPECT_TRUE(std::filesystem::exists(app + "FF0A00.rgb"));
}

TEST_F(ColourFile, DirectoryThatCannotBeWritten) {
    // A regular file used as a directory fails even for root, which a folder without write
    // permission would not.
    write_file(home.path("plain"), "x");
    const std::string blocked = home.path("plain") + "/";
    EXPECT_EQ(save({255, 10, 0, 255}, false, false, true, false, blocked),
              "FileToSave: '" + blocked + "FF0A00.rgb'\n" + no_description +
                  "Bad Node! \nNot saved: '" + blocked + "FF0A00.rgb': Not a directory\n");
    // The type still got its description.
    EXPECT_TRUE(std::filesystem::exists(home.path(package)));
}

TEST_F(ColourFile, EmptyAppPathSavesInTheCurrentDirectory) {
    // With a null buffer getcwd allocates the string, which is why it is freed below.
    char* cwd = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(app.c_str()), 0);
    const std::string printed = save({255, 10, 0, 255}, false, false, false, true, "");
    // The working directory belongs to the whole process, so it is restored before the checks and
    // before later tests run.
    ASSERT_EQ(chdir(cwd), 0);
    free(cwd);
    EXPECT_EQ(printed, "FileToSave: '255-10-0.rgb'\n" + no_description);
    EXPECT_EQ(read_file(app + "255-10-0.rgb"), "#FF0A00");
}

TEST_F(ColourFile, ShortDescriptionIsSetOnceThenLeftAlone) {
    save({1, 2, 3, 255}, false, false, true, false, app);
    const std::string written = read_file(home.path(package));
    // The installed package, glob and magic included, but for its licence line.
    std::string installed = read_file(TYPE_PACKAGE);
    const std::size_t licence = installed.find("<!-- SPDX-License-Identifier");
    ASSERT_NE(licence, std::string::npos);
    installed.erase(licence, installed.find('\n', licence) + 1 - licence);
    EXPECT_EQ(written, installed);
    EXPECT_NE(written.find("<comment>RGB-Color</comment>"), std::string::npos);
    // What gio and GdkPixbuf read: the refreshed database knows the type by
    // its name and by its content.
    wait_for_background_work();
    if (access("/usr/bin/update-mime-database", X_OK) == 0) {
        EXPECT_NE(read_file(home.path("data/mime/globs2")).find("40:image/x-rgbcolor:*.rgb\n"),
                  std::string::npos);
        EXPECT_NE(read_file(home.path("data/mime/magic")).find("[50:image/x-rgbcolor]\n"),
                  std::string::npos);
    }
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, app),
              "FileToSave: '" + app + "010203.rgb'\n");
    EXPECT_EQ(read_file(home.path(package)), written);

    // A description someone else gave the type is kept: nothing is written.
    ScratchHome other;
    std::filesystem::create_directories(other.path("sysdata/mime/packages"));
    write_file(other.path("sysdata/mime/packages/colours.xml"),
               "<mime-info><mime-type type=\"image/x-rgbcolor\"><comment>Colour swatch</comment>"
               "</mime-type></mime-info>");
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, app),
              "FileToSave: '" + app + "010203.rgb'\n");
    EXPECT_FALSE(std::filesystem::exists(other.path(package)));
}

// The first save prints as ever and does not wait for the refresh it starts;
// a save while that runs finds the description and starts no other.
TEST_F(ColourFile, ASaveDuringTheRefreshPrintsNothingMore) {
    const bool installed = access("/usr/bin/update-mime-database", X_OK) == 0;
    StandInProgram refresh(home.path("bin"), "update-mime-database",
                           installed ? "exec /usr/bin/update-mime-database \"$@\"" : "");
    const std::string line = "FileToSave: '" + app + "010203.rgb'\n";
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, app), line + no_description);
    ASSERT_TRUE(eventually([&] { return refresh.starts() == 1; }));
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, app), line);
    EXPECT_EQ(refresh.released(), 0) << "a save waited for the refresh";

    refresh.release();
    wait_for_background_work();
    EXPECT_EQ(refresh.starts(), 1);
    if (installed) {
        EXPECT_NE(read_file(home.path("data/mime/globs2")).find("40:image/x-rgbcolor:*.rgb\n"),
                  std::string::npos);
    }
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, app), line);
}

// A refresh that fails, or none installed, shows the user nothing: the same
// lines (what it prints kept off ours), the description read from the package.
TEST_F(ColourFile, ARefreshThatFailsOrIsMissingChangesNothingShown) {
    for (const bool missing : {false, true}) {
        ScratchHome fresh;
        const std::string dir = fresh.path("app") + "/";
        std::filesystem::create_directories(fresh.path("empty"));
        const StandInProgram failing(fresh.path("bin"), "update-mime-database",
                                     "echo refreshed nothing; exit 3", false);
        const ScopedEnv path("PATH", missing ? fresh.path("empty").c_str() : std::getenv("PATH"));
        const std::string line = "FileToSave: '" + dir + "010203.rgb'\n";
        testing::internal::CaptureStdout();
        save_colour_file({1, 2, 3, 255}, false, false, true, false, dir);
        wait_for_background_work();
        fflush(stdout);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), line + no_description) << missing;
        EXPECT_EQ(failing.starts(), missing ? 0 : 1);
        EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, dir), line) << missing;
        wait_for_background_work();
    }
}

TEST(ColourFilePath, NeverTruncated) {
    // 402 characters, and 426 with the 24 of the file name. The folder does not exist; the path is
    // only composed and compared.
    const std::string directory = "/" + std::string(400, 'd') + "/";
    EXPECT_EQ(colour_file_path({250, 250, 210, 255}, true, true, true, false, directory),
              directory + "Lightgoldenrodyellow.rgb");
    // Neither hex nor decimal checked cannot happen; the hex name stands in.
    EXPECT_EQ(colour_file_path({1, 2, 3, 0}, false, false, false, false, "/a/"), "/a/010203.rgb");
}

// A file system of our own for one test, mounted only where we may (root, or
// root of a user namespace with a mount namespace of its own) and unmounted on
// every path out.
class Mounted {
public:
    Mounted(const std::string& at, const char* type, const char* options) : at_(at) {
        std::filesystem::create_directories(at_);
        // The mount is not attempted unless the user is root.
        mounted_ = geteuid() == 0 && mount(type, at_.c_str(), type, 0, options) == 0;
        if (!mounted_)
            reason_ = geteuid() != 0
                          ? "needs root to mount " + std::string(type)
                          : "cannot mount " + std::string(type) + ": " + std::strerror(errno);
    }
    // As a local of the test body this runs before the fixture's home is destroyed; MNT_DETACH
    // lets the unmount succeed even while something is still open there.
    ~Mounted() {
        if (mounted_)
            umount2(at_.c_str(), MNT_DETACH);
    }
    // A copy would unmount the same directory a second time.
    Mounted(const Mounted&) = delete;
    Mounted& operator=(const Mounted&) = delete;
    bool ok() const { return mounted_; }
    // Empty when the mount succeeded; otherwise the text for the skip message.
    const std::string& reason() const { return reason_; }

private:
    std::string at_;
    std::string reason_;
    bool mounted_ = false;
};

// The cases that mount, run apart from the others (as root or in a namespace).
class ColourFileOnOwnFileSystem : public ColourFile {};

// A full disk: the save fails and says so, leaves no empty or partial file
// and keeps the one that was there.
TEST_F(ColourFileOnOwnFileSystem, FullFileSystemSavesNothingAndSaysSo) {
    const std::string dir = home.path("full");
    const Mounted tmpfs(dir, "tmpfs", "size=64k,mode=0755");
    if (!tmpfs.ok())
        GTEST_SKIP() << tmpfs.reason();
    write_file(dir + "/010203.rgb", "#010203");
    {
        std::ofstream filler(dir + "/filler", std::ios::binary);
        const std::string block(4096, 'x');
        for (int i = 0; i < 64 && filler; ++i)
            filler.write(block.data(), block.size()).flush();
    }
    const std::string to = dir + "/";
    save({1, 2, 3, 255}, false, false, true, false, app); // the description is set beforehand
    EXPECT_EQ(save({255, 10, 0, 255}, false, false, true, false, to),
              "FileToSave: '" + to + "FF0A00.rgb'\nNot saved: '" + to +
                  "FF0A00.rgb': No space left on device\n");
    EXPECT_FALSE(std::filesystem::exists(to + "FF0A00.rgb"));
    EXPECT_EQ(save({1, 2, 3, 255}, false, false, true, false, to),
              "FileToSave: '" + to + "010203.rgb'\nNot saved: '" + to +
                  "010203.rgb': No space left on device\n");
    EXPECT_EQ(read_file(to + "010203.rgb"), "#010203");
    std::vector<std::string> left;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        left.push_back(entry.path().filename().string());
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"010203.rgb", "filler"}));
}

// No user attributes (ramfs, like vfat): the content is saved all the same,
// and one line says the attributes are not.
TEST_F(ColourFileOnOwnFileSystem, FileSystemWithoutAttributesKeepsTheContent) {
    const std::string dir = home.path("plainfs");
    const Mounted ramfs(dir, "ramfs", "mode=0755");
    if (!ramfs.ok())
        GTEST_SKIP() << ramfs.reason();
    const std::string to = dir + "/";
    save({1, 2, 3, 255}, false, false, true, false, app);
    EXPECT_EQ(save({255, 10, 0, 255}, false, false, true, false, to),
              "FileToSave: '" + to + "FF0A00.rgb'\nSaved without attributes: '" + to +
                  "FF0A00.rgb': the file system does not store user attributes\n");
    EXPECT_EQ(read_file(to + "FF0A00.rgb"), "#FF0A00");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir),
                            std::filesystem::directory_iterator()),
              1);
}

} // namespace
