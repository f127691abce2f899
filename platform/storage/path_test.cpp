// SPDX-License-Identifier: MIT
#include "platform/storage/path.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// Checks path handling as text, through tables of inputs and expected results, without needing the
// named entries to exist. Each row of this type is one SetTo call with its status and resulting
// path; a null expected path means that Path() must be null after the failure. The remaining tests
// cover what depends on the current directory, on an earlier SetTo, or on length.
struct SetToCase {
    const char* path;
    const char* leaf;
    bool normalize;
    status_t status;
    const char* expected;
};

TEST(BPath, SetToJoinsTrimsAndNormalises) {
    const SetToCase cases[] = {
        {"/a/b", nullptr, false, B_OK, "/a/b"},
        {"/a/b/", nullptr, false, B_OK, "/a/b"},
        {"/", nullptr, false, B_OK, "/"},
        {"/a", "c.rgb", false, B_OK, "/a/c.rgb"},
        {"/a/", "c", false, B_OK, "/a/c"},
        {"/", "c", false, B_OK, "/c"},
        {"rel/x", nullptr, false, B_OK, "rel/x"}, // kept relative
        {"/a/./b//../c/", nullptr, true, B_OK, "/a/c"},
        {"/..", nullptr, true, B_OK, "/"},
        {"/a", "b/../../..", true, B_OK, "/"},
        {"", nullptr, false, B_BAD_VALUE, nullptr},
        {nullptr, nullptr, false, B_BAD_VALUE, nullptr},
        {"/a", "/abs", false, B_BAD_VALUE, nullptr},
    };
    for (const SetToCase& c : cases) {
        // One row has a null path, which must not be used as text in the trace.
        SCOPED_TRACE(c.path ? c.path : "(null)");
        BPath path;
        EXPECT_EQ(path.SetTo(c.path, c.leaf, c.normalize), c.status);
        EXPECT_EQ(path.InitCheck(), c.status);
        if (c.expected == nullptr)
            EXPECT_EQ(path.Path(), nullptr);
        else
            EXPECT_STREQ(path.Path(), c.expected);
    }
}

TEST(BPath, NormalisingARelativePathMakesItAbsolute) {
    // The expected value is built from the directory the test happens to run in, so it passes from
    // anywhere.
    char* cwd = getcwd(nullptr, 0);
    BPath path;
    ASSERT_EQ(path.SetTo("x/./y", nullptr, true), B_OK);
    EXPECT_EQ(std::string(path.Path()), std::string(cwd) + "/x/y");
    free(cwd);
}

TEST(BPath, AppendAndParent) {
    BPath path("/home/u/.config");
    ASSERT_EQ(path.Append("Tincel_settings"), B_OK);
    EXPECT_STREQ(path.Path(), "/home/u/.config/Tincel_settings");
    EXPECT_STREQ(path.Leaf(), "Tincel_settings");
    // Neither call may change the path: a null leaf succeeds without effect, an absolute one is
    // refused.
    EXPECT_EQ(path.Append(nullptr), B_OK);
    EXPECT_EQ(path.Append("/etc"), B_BAD_VALUE);
    EXPECT_STREQ(path.Path(), "/home/u/.config/Tincel_settings");

    const std::pair<const char*, const char*> parents[] = {
        {"/home/u/x", "/home/u"}, {"/x", "/"}, {"name", "."}, {"a//b", "a"}};
    for (const auto& [child, parent] : parents) {
        BPath result;
        EXPECT_EQ(BPath(child).GetParent(&result), B_OK) << child;
        EXPECT_STREQ(result.Path(), parent) << child;
    }
    BPath ignored;
    EXPECT_EQ(BPath("/").GetParent(&ignored), B_ENTRY_NOT_FOUND);
    // An object that was never set reports B_NO_INIT from each operation, rather than treating its
    // text as empty.
    EXPECT_EQ(BPath().GetParent(&ignored), B_NO_INIT);
    EXPECT_EQ(BPath().Append("x"), B_NO_INIT);
}

TEST(BPath, HasNoLengthLimit) {
    const std::string leaf(300, 'n');
    std::string text;
    // 40 components of 301 characters, slash included, make 12040, far beyond PATH_MAX.
    for (int i = 0; i < 40; ++i)
        text += "/" + leaf;
    BPath path(text.c_str());
    ASSERT_EQ(path.Append("end"), B_OK);
    EXPECT_EQ(std::string(path.Path()), text + "/end");
}

} // namespace
