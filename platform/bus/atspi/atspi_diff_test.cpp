// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_diff.h"
#include "platform/bus/atspi/atspi_tree.h"
#include "tests/support/atspi_test_window.h"

#include <gtest/gtest.h>

namespace {

using atspi::Event;
using atspi::ObjectId;
using atspi::test::node_of;
using atspi::test::sample_window;

// One line per event, e.g. "9_6 object:state-changed:focused 1 0".
std::vector<std::string> lines(const std::vector<Event>& events) {
    // The order is source, class, detail1, detail2 and then the data, so one string comparison
    // checks nearly the whole event, and comparing the vectors checks the sending order too.
    std::vector<std::string> out;
    for (const Event& event : events) {
        std::string line = std::to_string(event.source.surface) + "_" +
                           std::to_string(event.source.node) + " " + atspi::event_class(event) +
                           " " + std::to_string(event.detail1) + " " +
                           std::to_string(event.detail2);
        // A string is quoted and a child object follows an arrow. A number adds nothing to the
        // line, which is why state changes end after detail2.
        if (const auto* text = std::get_if<std::string>(&event.data)) {
            line += " '" + *text + "'";
        } else if (const auto* child = std::get_if<ObjectId>(&event.data)) {
            line += " -> " + std::to_string(child->surface) + "_" + std::to_string(child->node);
        }
        out.push_back(line);
    }
    return out;
}

// Covers the three shapes of a class: the focus event that stops at its first colon, the object
// events with member and detail, and the window event whose empty detail leaves a colon at the
// end.
TEST(AtspiDiff, EventClassesAreWhatListenersRegisterFor) {
    const Event focus{{}, std::string(atspi::event_focus), "Focus", "", 0, 0, 0};
    const Event state{{}, std::string(atspi::event_object), "StateChanged", "focused", 1, 0, 0};
    const Event name{
        {}, std::string(atspi::event_object), "PropertyChange", "accessible-name", 0, 0, 0};
    const Event window{{}, std::string(atspi::event_window), "Activate", "", 0, 0, 0};
    EXPECT_EQ(atspi::event_class(focus), "focus:");
    EXPECT_EQ(atspi::event_class(state), "object:state-changed:focused");
    EXPECT_EQ(atspi::event_class(name), "object:property-change:accessible-name");
    EXPECT_EQ(atspi::event_class(window), "window:activate:");
}

// The sample window is active and has a focused node, so this also shows that standing states are
// not announced again: only a difference between the two snapshots counts.
TEST(AtspiDiff, TheSameSnapshotAgainAnnouncesNothing) {
    const auto window = sample_window();
    EXPECT_TRUE(atspi::window_events(&window, window, 0).empty());
}

// With no earlier snapshot the nodes have nothing to be compared with, so their names, texts and
// other states are not announced; the focused node 6 is the one that speaks. The index 1 comes
// back as detail1 of the first line, whose source 0_0 is the application.
TEST(AtspiDiff, ANewWindowIsAddedCreatedActivatedAndFocused) {
    const auto window = sample_window();
    EXPECT_EQ(lines(atspi::window_events(nullptr, window, 1)),
              (std::vector<std::string>{
                  "0_0 object:children-changed:add 1 0 -> 9_0",
                  "9_0 window:create: 0 0 'Main'",
                  "9_0 object:state-changed:active 1 0",
                  "9_0 window:activate: 0 0 'Main'",
                  "9_6 object:state-changed:focused 1 0",
                  "9_6 focus: 0 0",
              }));
}

// Both changes arrive in one snapshot. The loss is sent while the nodes are walked, and the gain
// is held back until after them.
TEST(AtspiDiff, FocusMovesOutBeforeItMovesIn) {
    const auto before = sample_window();
    auto after = before;
    node_of(after, 6).states &= ~std::uint64_t{bus_state_focused};
    node_of(after, 8).states |= bus_state_focused;
    EXPECT_EQ(lines(atspi::window_events(&before, after, 0)),
              (std::vector<std::string>{
                  "9_6 object:state-changed:focused 0 0",
                  "9_8 object:state-changed:focused 1 0",
                  "9_8 focus: 0 0",
              }));
}

// The edits below are not made in the order expected. The events follow the window first and then
// its node list, so node 3 precedes node 4, and within node 4 the description precedes the state.
TEST(AtspiDiff, NamesTextsAndStatesAnnounceTheirChanges) {
    const auto before = sample_window();
    auto after = before;
    after.title = "Main 2";
    node_of(after, 1).name = "caption 2";
    node_of(after, 4).description = "nearest cell to the current colour #00007A";
    node_of(after, 6).text = "12";
    node_of(after, 7).states |= bus_state_checked;
    node_of(after, 3).states &= ~std::uint64_t{bus_state_selected};
    node_of(after, 4).states |= bus_state_selected;
    // Two bits cleared give four lines, since enabled is also announced as "sensitive" and showing
    // as "visible".
    node_of(after, 8).states &= ~std::uint64_t{bus_state_enabled | bus_state_showing};
    EXPECT_EQ(lines(atspi::window_events(&before, after, 0)),
              (std::vector<std::string>{
                  "9_0 object:property-change:accessible-name 0 0 'Main 2'",
                  "9_1 object:property-change:accessible-name 0 0 'caption 2'",
                  "9_3 object:state-changed:selected 0 0",
                  "9_4 object:property-change:accessible-description 0 0 'nearest cell to the "
                  "current colour #00007A'",
                  "9_4 object:state-changed:selected 1 0",
                  "9_6 object:text-changed:delete 0 3 '255'",
                  "9_6 object:text-changed:insert 0 2 '12'",
                  "9_7 object:state-changed:checked 1 0",
                  "9_8 object:state-changed:enabled 0 0",
                  "9_8 object:state-changed:sensitive 0 0",
                  "9_8 object:state-changed:showing 0 0",
                  "9_8 object:state-changed:visible 0 0",
              }));
}

// A spin button's value changes once it is entered, not with each digit
// typed: then the reader hears the value, as a stepped one.
TEST(AtspiDiff, ASpinButtonsNewValueIsAValueChange) {
    // Two steps: first the text alone changes, as while typing, and then the text and the value
    // together. The second comparison starts from the typed snapshot, so its delete carries "1"
    // and not "255".
    const auto before = sample_window();
    auto typing = before;
    node_of(typing, 6).text = "1";
    EXPECT_EQ(lines(atspi::window_events(&before, typing, 0)),
              (std::vector<std::string>{"9_6 object:text-changed:delete 0 3 '255'",
                                        "9_6 object:text-changed:insert 0 1 '1'"}));
    auto entered = typing;
    node_of(entered, 6).text = "12";
    // The value event follows the text events because window_events compares a node's text before
    // its value.
    node_of(entered, 6).value = 12;
    EXPECT_EQ(lines(atspi::window_events(&typing, entered, 0)),
              (std::vector<std::string>{"9_6 object:text-changed:delete 0 1 '1'",
                                        "9_6 object:text-changed:insert 0 2 '12'",
                                        "9_6 object:property-change:accessible-value 0 0"}));
}

// Only the window's states are cleared. Node 6 keeps its focused bit, so no loss of focus is
// announced with the deactivation.
TEST(AtspiDiff, TheFrameLosingTheKeyboardIsDeactivated) {
    const auto before = sample_window();
    auto after = before;
    after.states = 0;
    EXPECT_EQ(lines(atspi::window_events(&before, after, 0)),
              (std::vector<std::string>{
                  "9_0 object:state-changed:active 0 0",
                  "9_0 window:deactivate: 0 0 'Main'",
              }));
}

// Node 6 is focused in both snapshots, so its own states show no change. The last two lines come
// from the window turning active again while it has a focused node.
TEST(AtspiDiff, TheFrameActiveAgainTellsWhereTheFocusIs) {
    auto before = sample_window();
    before.states = 0; // a menu had the keyboard
    const auto after = sample_window();
    EXPECT_EQ(lines(atspi::window_events(&before, after, 0)),
              (std::vector<std::string>{
                  "9_0 object:state-changed:active 1 0",
                  "9_0 window:activate: 0 0 'Main'",
                  "9_6 object:state-changed:focused 1 0",
                  "9_6 focus: 0 0",
              }));
}

// The same pair is compared in both directions. The empty side sends nothing, so there is no
// delete of length 0 before the insert and no insert of length 0 after the delete.
TEST(AtspiDiff, TextAppearingOrGoingIsOneInsertOrDelete) {
    auto before = sample_window();
    node_of(before, 6).text = "";
    auto after = before;
    node_of(after, 6).text = "7";
    EXPECT_EQ(lines(atspi::window_events(&before, after, 0)),
              (std::vector<std::string>{"9_6 object:text-changed:insert 0 1 '7'"}));
    EXPECT_EQ(lines(atspi::window_events(&after, before, 0)),
              (std::vector<std::string>{"9_6 object:text-changed:delete 0 1 '7'"}));
}

// The sample is active, which brings the deactivation first. The role makes no difference to
// closed_window_events; the index 1 returns as detail1 of the removal.
TEST(AtspiDiff, AClosedMenuIsDestroyedAndRemoved) {
    auto menu = sample_window();
    menu.role = bus_role_popup_menu;
    EXPECT_EQ(lines(atspi::closed_window_events(menu, 1)),
              (std::vector<std::string>{
                  "9_0 window:deactivate: 0 0 'Main'",
                  "9_0 window:destroy: 0 0 'Main'",
                  "0_0 object:children-changed:remove 1 0 -> 9_0",
              }));
}

// The three windows are copies of the sample and so each has node 6 focused. What decides between
// them is the active bit, the role and the place in the list, and the surface in the expected
// lines tells which one was picked.
TEST(AtspiDiff, TheLastMenuClosingSaysAgainWhereTheFocusIs) {
    const auto frame = sample_window();
    auto inactive = sample_window();
    inactive.surface = 11;
    inactive.states = 0;
    auto menu = sample_window();
    menu.surface = 10;
    menu.role = bus_role_popup_menu;
    const std::vector<std::string> focus_back{"9_6 object:state-changed:focused 1 0",
                                              "9_6 focus: 0 0"};
    // With one active window its place in the list does not matter, so both orders give the same
    // lines.
    EXPECT_EQ(lines(atspi::focus_back_events({&frame, &inactive})), focus_back);
    EXPECT_EQ(lines(atspi::focus_back_events({&inactive, &frame})), focus_back);
    // A submenu closed over its menu: back on the menu's item.
    EXPECT_EQ(
        lines(atspi::focus_back_events({&frame, &menu})),
        (std::vector<std::string>{"10_6 object:state-changed:focused 1 0", "10_6 focus: 0 0"}));
    // With neither a menu nor an active window there is nowhere to send the user, and the focused
    // node of the inactive window stays silent.
    EXPECT_TRUE(atspi::focus_back_events({&inactive}).empty());
}

// Goes through the three sources in turn: the focused node 9_6, the window 9_0 when no node has
// the focus, and the application 0_0 when no window is active. The 1 in each line is the
// politeness sent as detail1.
TEST(AtspiDiff, AnAnnouncementComesFromWhereTheUserIs) {
    const auto frame = sample_window();
    auto inactive = sample_window();
    inactive.surface = 11;
    inactive.states = 0;
    auto unfocused = sample_window();
    // The window stays active; only the focus is taken from its nodes, which leaves the window
    // itself as the source.
    for (atspi::Node& node : unfocused.nodes)
        node.states &= ~bus_state_focused;
    const auto said = [](const std::vector<const atspi::Window*>& windows) {
        return lines({atspi::announcement_event(windows, "Saved D8D8D8.rgb")});
    };
    EXPECT_EQ(said({&inactive, &frame}),
              std::vector<std::string>{"9_6 object:announcement: 1 0 'Saved D8D8D8.rgb'"});
    EXPECT_EQ(said({&unfocused}),
              std::vector<std::string>{"9_0 object:announcement: 1 0 'Saved D8D8D8.rgb'"});
    EXPECT_EQ(said({&inactive}),
              std::vector<std::string>{"0_0 object:announcement: 1 0 'Saved D8D8D8.rgb'"});
}

// Puts a window in the tree, then updates it with the changed nodes alone. The events from the
// partial comparison must equal those from comparing the two full snapshots, or a screen reader
// would hear something different depending on how the change was delivered.
TEST(AtspiDiff, AnUpdateReplacesOnlyItsNodesAndSaysWhatTheWholeWindowWould) {
    const auto before = sample_window();
    atspi::ObjectTree tree{"App"};
    tree.put(before);
    // The picked cell and the focus move; the table says the new colour.
    auto after = before;
    node_of(after, 2).description = "current colour Blue1";
    node_of(after, 3).states &= ~bus_state_selected;
    node_of(after, 4).states |= bus_state_selected;
    node_of(after, 6).states &= ~bus_state_focused;
    node_of(after, 7).states |= bus_state_focused;
    // Copied from the old window so that title, states and role stay equal; a change in the
    // window's own states would make the update a whole one, as the next test shows.
    atspi::Window changed = before;
    changed.nodes.clear();
    // The order matters: events follow the node list, so these have to stand in the same order as
    // in the full window for the lines to match.
    for (const std::uint32_t id : {2, 3, 4, 6, 7})
        changed.nodes.push_back(node_of(after, id));
    const auto updated = tree.update(changed);
    ASSERT_TRUE(updated);
    EXPECT_FALSE(updated->whole);
    // The earlier snapshot is cut down to the old versions of the five nodes sent, not the whole
    // window.
    EXPECT_EQ(updated->before.nodes.size(), 5u);
    EXPECT_EQ(lines(atspi::window_events(&updated->before, changed, 0)),
              lines(atspi::window_events(&before, after, 0)));
    // The tree has merged the update: the nodes that were not sent are still there, and the five
    // that were have their new contents.
    EXPECT_EQ(tree.window(9)->nodes, after.nodes);
    // A node the window did not have is added after the others.
    atspi::Window added = after;
    added.nodes = {node_of(after, 8)};
    added.nodes[0].id = 20;
    ASSERT_TRUE(tree.update(added));
    EXPECT_EQ(tree.window(9)->nodes.back().id, 20u);
    EXPECT_EQ(tree.window(9)->nodes.size(), after.nodes.size() + 1);
    // No window with surface 10 was put in the tree, so there is nothing to update and the result
    // is empty.
    added.surface = 10;
    EXPECT_FALSE(tree.update(added));
}

// The update changes the window's states and carries no nodes. The focused node then has to be
// found among those the tree already holds, which is why the result is marked whole.
TEST(AtspiDiff, AnUpdateOfTheWindowsOwnFieldsIsComparedWhole) {
    auto inactive = sample_window();
    inactive.states = 0;
    atspi::ObjectTree tree{"App"};
    tree.put(inactive);
    // Active again with no node changed: the focused one says so again.
    atspi::Window active = inactive;
    active.states = bus_state_active;
    // An empty list means that no node changed, not that the window has none; the last check holds
    // the tree to that.
    active.nodes.clear();
    const auto updated = tree.update(active);
    ASSERT_TRUE(updated);
    EXPECT_TRUE(updated->whole);
    // Compared against the tree's window and not against `active`, whose node list is empty:
    // window_events would find no focused node there and the last two lines would be missing.
    EXPECT_EQ(lines(atspi::window_events(&updated->before, *tree.window(9), 0)),
              (std::vector<std::string>{"9_0 object:state-changed:active 1 0",
                                        "9_0 window:activate: 0 0 'Main'",
                                        "9_6 object:state-changed:focused 1 0", "9_6 focus: 0 0"}));
    EXPECT_EQ(tree.window(9)->nodes, inactive.nodes);
}

TEST(AtspiDiff, OnlyAListenerOfWhatIsSentMakesTheBridgeWanted) {
    struct Case {
        const char* listener;
        bool covered;
    };
    // The covered ones run from the empty string, which takes in everything, through a bare
    // "object:" to full names, one of them in the capitals of the D-Bus names.
    // "object:state-changed:visited" shows that a known prefix is not enough when its detail is
    // not among those sent.
    const Case cases[] = {
        {"", true},
        {"object:", true},
        {"Object:StateChanged:Focused", true},
        {"object:state-changed:checked", true},
        {"object:text-changed", true},
        {"window:activate", true},
        {"focus:", true},
        {"object:announcement", true},
        {"object:bounds-changed", false},
        {"object:state-changed:visited", false},
        {"document:load-complete", false},
        {"mouse:abs", false},
        {"terminal:", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(atspi::covers_sent_events(c.listener), c.covered) << c.listener;
}

} // namespace
