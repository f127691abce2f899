// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_constants.h"
#include "platform/bus/atspi/atspi_tree.h"
#include "tests/support/atspi_test_window.h"

#include <gtest/gtest.h>

namespace {

using atspi::ObjectId;

// Exercises the object tree directly, without a bus. The fixture publishes one sample window,
// surface 9, under an application named "App", and its tests read that window's nesting, facts and
// hit results; the last test builds its own tree from raw nodes passed through copy_window. Ids
// are written as {surface, node}, with node 0 for the window and an empty ObjectId for the
// application.
class AtspiTree : public testing::Test {
protected:
    // The member tree is built before this body runs, although it is declared below.
    AtspiTree() { tree.put(atspi::test::sample_window()); }
    atspi::ObjectTree tree{"App"};
};

TEST_F(AtspiTree, ApplicationWindowsAndNodesNestAsPublished) {
    EXPECT_EQ(tree.children(ObjectId{}), (std::vector<ObjectId>{{9, 0}}));
    EXPECT_EQ(tree.children({9, 0}),
              (std::vector<ObjectId>{{9, 1}, {9, 2}, {9, 5}, {9, 6}, {9, 7}, {9, 8}}));
    EXPECT_EQ(tree.children({9, 2}), (std::vector<ObjectId>{{9, 3}, {9, 4}}));
    EXPECT_TRUE(tree.children({9, 3}).empty());
    EXPECT_EQ(tree.parent({9, 4}), (ObjectId{9, 2}));
    EXPECT_EQ(tree.parent({9, 6}), (ObjectId{9, 0}));
    EXPECT_EQ(tree.parent({9, 0}), ObjectId{});
    EXPECT_FALSE(tree.parent(ObjectId{}));
    EXPECT_EQ(tree.index_in_parent({9, 4}), 1);
    EXPECT_EQ(tree.index_in_parent({9, 6}), 3);
    EXPECT_EQ(tree.index_in_parent({9, 0}), 0);
    EXPECT_EQ(tree.facts(ObjectId{})->role, atspi::role_application);
    EXPECT_EQ(tree.facts(ObjectId{})->name, "App");
    EXPECT_EQ(tree.facts({9, 0})->name, "Main");
    EXPECT_EQ(tree.facts({9, 0})->role, 23u);
    EXPECT_EQ(tree.facts({9, 6})->name, "Red");
}

TEST_F(AtspiTree, UnknownObjectsHaveNoFacts) {
    // A missing window, a missing node, a node on the application, and a node in a missing window.
    for (const ObjectId id : {ObjectId{8, 0}, ObjectId{9, 99}, ObjectId{0, 3}, ObjectId{8, 3}}) {
        EXPECT_FALSE(tree.facts(id)) << id.surface << "_" << id.node;
        EXPECT_TRUE(tree.children(id).empty());
        EXPECT_EQ(tree.index_in_parent(id), -1);
    }
    // Asserted, since the checks after it mean nothing while the window is still there.
    ASSERT_TRUE(tree.remove(9));
    EXPECT_FALSE(tree.facts({9, 6}));
    EXPECT_FALSE(tree.remove(9));
}

TEST_F(AtspiTree, PointsFindTheDeepestObjectOnTop) {
    EXPECT_EQ(tree.at_point({9, 0}, 160, 80), (ObjectId{9, 4}));
    EXPECT_EQ(tree.at_point(ObjectId{}, 120, 80), (ObjectId{9, 3}));
    EXPECT_EQ(tree.at_point({9, 0}, 240, 75), (ObjectId{9, 6}));
    EXPECT_EQ(tree.at_point({9, 0}, 399, 249), std::nullopt); // in the window, on no node
    // The start itself is not a candidate, so the same point gives the window only when the search
    // begins above it.
    EXPECT_EQ(tree.at_point(ObjectId{}, 399, 249), (ObjectId{9, 0}));
    EXPECT_EQ(tree.at_point({9, 0}, 400, 80), std::nullopt);
}

TEST(AtspiTreeSnapshots, NodesThatCannotBeNamedOrNestAreLeftOut) {
    // In turn: id 0, a node that is its own parent, one whose parent 77 does not exist, and two
    // that name each other.
    const bus_a11y_node nodes[] = {
        {0, 0, bus_role_label, 0, "no id", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1, 0, 0},
        {3, 3, bus_role_label, 0, "own parent", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1,
         0, 0},
        {4, 77, bus_role_label, 0, "lost parent", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 1, 1,
         0, 0},
        {5, 6, bus_role_label, 0, "a", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 10, 10, 0, 0},
        {6, 5, bus_role_label, 0, "b", nullptr, nullptr, nullptr, nullptr, 0, 0, 0, 10, 10, 0, 0},
    };
    const bus_a11y_window window{2, nullptr, bus_role_frame, 0, 0, 0, 10, 10, nodes, 5};
    atspi::ObjectTree tree("App");
    tree.put(atspi::copy_window(window));
    // The null title is read as an empty name.
    EXPECT_EQ(tree.facts({2, 0})->name, "");
    // The node with the missing parent hangs off the window.
    EXPECT_EQ(tree.children({2, 0}), (std::vector<ObjectId>{{2, 4}}));
    EXPECT_EQ(tree.parent({2, 4}), (ObjectId{2, 0}));
    EXPECT_FALSE(tree.facts({2, 3}));
    // Two nodes naming each other as parents do not hang the search.
    EXPECT_EQ(tree.at_point({2, 5}, 1, 1).has_value(), true);
}

} // namespace
