// SPDX-License-Identifier: MIT
#include "store/palette_file.h"
#include "tests/support/files.h"
#include "tests/support/scratch_home.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Saves palettes into a scratch folder and looks at what then stands at the file's name. The same
// name is used three times: free, taken by a link, and taken by a folder, with the earlier file
// removed in between so that each save meets only its own obstacle.
TEST(PaletteFile, WrittenWholeInTheSaveFolderAndNeverThroughALink) {
    ScratchHome home;
    const std::string folder = home.app_dir().string() + "/";
    const std::filesystem::path file = home.app_dir() / "Recent Colors.gpl";
    std::string path, failure;
    ASSERT_EQ(save_palette_file({{255, 0, 0, 255}}, folder, &path, &failure), B_OK);
    EXPECT_EQ(path, file.string());
    EXPECT_EQ(read_file(file),
              "GIMP Palette\nName: Swatchwell recent colours\n#\n255   0   0\tRed1\n");

    // A link planted at the name is replaced, not written through.
    const std::filesystem::path target = home.app_dir() / "elsewhere";
    // The text shows whether the save went through the link, since a palette would have
    // overwritten it.
    write_file(target, "keep");
    std::filesystem::remove(file);
    std::filesystem::create_symlink(target, file);
    ASSERT_EQ(save_palette_file({{0, 0, 255, 255}}, folder, &path, &failure), B_OK);
    EXPECT_EQ(read_file(target), "keep");
    EXPECT_FALSE(std::filesystem::is_symlink(file));

    // A folder at the name: not saved, and said why.
    std::filesystem::remove(file);
    std::filesystem::create_directory(file);
    // The empty list is not what fails here; the folder cannot be replaced by a file.
    EXPECT_NE(save_palette_file({}, folder, &path, &failure), B_OK);
    EXPECT_EQ(failure, "Not saved: '" + file.string() + "': Is a directory");
}

} // namespace
