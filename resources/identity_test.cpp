// SPDX-License-Identifier: MIT
// The installed files that speak for the application say what its identity
// says: the types it opens, its window class and its release.

#include "resources/identity.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>
#include <string>

namespace {

// Reads the desktop entry, metainfo and MIME package from the source tree and compares them with
// the constants in identity.h. A file that cannot be opened reads as empty text, so the checks
// that search it fail.
std::string source_file(const std::string& path) {
    std::ifstream in(std::string(SWATCHWELL_SOURCE_DIR) + "/" + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The key must start a line, so a longer key ending in the same word does not match. It goes into
// the pattern unescaped and must hold no regex characters. An absent key gives "<missing>", which
// then shows in the failed comparison.
std::string desktop_key(const std::string& entry, const std::string& key) {
    std::smatch match;
    const std::regex line("(^|\n)" + key + "=([^\n]*)");
    return std::regex_search(entry, match, line) ? match[2].str() : "<missing>";
}

TEST(Identity, TheDesktopEntryMetainfoAndMimePackageAgreeWithIt) {
    const std::string entry = source_file("resources/desktop/swatchwell.desktop");
    std::string types;
    // Each type ends in a semicolon, the last too: one type gives "image/x-rgbcolor;".
    for (const std::string_view type : supported_types)
        types += std::string(type) + ";";
    EXPECT_EQ(desktop_key(entry, "MimeType"), types);
    EXPECT_EQ(desktop_key(entry, "StartupWMClass"), desktop_id);

    // The newest release comes first.
    const std::string metainfo =
        source_file("resources/desktop/io.github.swatchwell.Swatchwell.metainfo.xml");
    std::smatch release;
    // Fatal on no match, as release[1] is read next.
    ASSERT_TRUE(std::regex_search(metainfo, release, std::regex("<release version=\"([^\"]+)\"")));
    EXPECT_EQ(release[1].str(), app_version_text);
    // The text and the three numbers are defined separately, so they are checked against each
    // other.
    EXPECT_EQ(app_version_text, std::to_string(app_version.major) + "." +
                                    std::to_string(app_version.middle) + "." +
                                    std::to_string(app_version.minor));

    const std::string mime = source_file("resources/desktop/swatchwell-mime.xml");
    for (const std::string_view type : supported_types)
        EXPECT_NE(mime.find("<mime-type type=\"" + std::string(type) + "\">"), std::string::npos)
            << type;
}

} // namespace
