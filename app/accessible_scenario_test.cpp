// SPDX-License-Identifier: MIT
// The window as a screen reader meets it, on the headless display with a
// bus named by the session and a stand-in D-Bus module: what it is shown,
// and its requests doing exactly what the user's own input does.

#include "app/app_path.h"
#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/headless/headless_display.h"
#include "platform/interface/accessible_tree.h"
#include "platform/interface/check_box.h"
#include "platform/interface/color_control.h"
#include "platform/interface/string_view.h"
#include "platform/screen/palette.h"
#include "platform/support/scoped_env.h"
#include "tests/support/app_runner.h"
#include "tests/support/eventually.h"
#include "tests/support/files.h"
#include "tests/support/scoped_screen.h"
#include "tests/support/scratch_home.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;

// What the stand-in module was shown, back in plain values; any thread.
struct Shown {
    std::mutex mutex;
    struct Window {
        // Names the window in a later request: ask() hands it back to the host together with a
        // node id.
        uint64 surface;
        AccessibleWindow state;
    };
    std::vector<Window> published; // oldest first, each update applied
    std::vector<Window> updates;   // each update as it came
    std::vector<std::string> announced;
    // A copy of what the module was started with; ask() calls its request function and passes its
    // context back.
    bus_a11y_host host{};
    int starts = 0;
};

Shown& shown() {
    // Built on first use, so the module's functions can reach it regardless of the order in which
    // globals are initialised.
    static Shown recorded;
    return recorded;
}

AccessibleWindow from_bus(const bus_a11y_window& window) {
    AccessibleWindow out;
    out.title = window.title;
    out.role = static_cast<AccessibleRole>(window.role);
    out.states = window.states;
    out.x = window.x;
    out.y = window.y;
    out.width = window.width;
    out.height = window.height;
    for (std::size_t i = 0; i < window.node_count; ++i) {
        const bus_a11y_node& n = window.nodes[i];
        AccessibleNode node;
        node.id = n.id;
        node.parent = n.parent;
        node.role = static_cast<AccessibleRole>(n.role);
        node.states = n.states;
        node.name = n.name;
        node.description = n.description != nullptr ? n.description : "";
        if (n.text != nullptr)
            node.text = n.text;
        if (n.action != nullptr)
            node.action = n.action;
        node.key_binding = n.key_binding != nullptr ? n.key_binding : "";
        node.labelled_by = n.labelled_by;
        node.x = n.x;
        node.y = n.y;
        node.width = n.width;
        node.height = n.height;
        out.nodes.push_back(std::move(node));
    }
    return out;
}

// Only the address matters: it serves as a non-null bridge handle and is never read as a bridge.
int bridge_token;

const bus_module stand_in{
    bus_module_abi_version,
    nullptr,
    [](const char*, const bus_a11y_host* host) {
        std::lock_guard guard(shown().mutex);
        shown().host = *host;
        ++shown().starts;
        // A screen reader reads it from the start.
        host->wanted(host->context, reinterpret_cast<bus_a11y_bridge*>(&bridge_token));
        return reinterpret_cast<bus_a11y_bridge*>(&bridge_token);
    },
    [](bus_a11y_bridge*, const bus_a11y_window* window) {
        // The copy is finished before the lock is taken, so a test thread polling the list waits
        // only for the push.
        Shown::Window copy{window->surface, from_bus(*window)};
        std::lock_guard guard(shown().mutex);
        shown().published.push_back(std::move(copy));
    },
    [](bus_a11y_bridge*, std::uint64_t) {},
    [](bus_a11y_bridge*) {},
    [](bus_a11y_bridge*, const char* text) {
        std::lock_guard guard(shown().mutex);
        shown().announced.emplace_back(text);
    },
    nullptr,
    // An update: the window's last state with the changed nodes in place.
    [](bus_a11y_bridge*, const bus_a11y_window* changed) {
        const AccessibleWindow update = from_bus(*changed);
        std::lock_guard guard(shown().mutex);
        shown().updates.push_back({changed->surface, update});
        for (auto it = shown().published.rbegin(); it != shown().published.rend(); ++it)
            if (it->surface == changed->surface) {
                Shown::Window now = *it;
                now.state.title = update.title;
                now.state.states = update.states;
                for (const AccessibleNode& node : update.nodes)
                    for (AccessibleNode& there : now.state.nodes)
                        if (there.id == node.id)
                            there = node;
                shown().published.push_back(std::move(now));
                return;
            }
    },
    nullptr,
};

// The bus is the session's from the process's start: the display reads it
// when it opens.
class WithScreenReader : public testing::Environment {
public:
    // The variable is set before headless_display() is called here, since that call may be the one
    // that opens the display. The loader then hands back the module above.
    void SetUp() override {
        setenv("AT_SPI_BUS_ADDRESS", "unix:path=/run/stand-in-bus", 1);
        headless_display().set_bus_module_loader([] { return &stand_in; });
    }
};
// The initialiser registers the environment before main runs the tests. GoogleTest owns the object
// and deletes it, so nothing here may.
const auto* const environment = testing::AddGlobalTestEnvironment(new WithScreenReader);

HeadlessDisplay& display() {
    return headless_display();
}

// A run starts with nothing shown yet: an earlier run's window is gone.
void forget_what_was_shown() {
    std::lock_guard guard(shown().mutex);
    shown().published.clear();
    shown().updates.clear();
    shown().announced.clear();
}

// The newest state of the window with that title, once it satisfies done.
template <typename Predicate>
std::optional<Shown::Window> published(const std::string& title, Predicate done) {
    // Up to 500 tries with 10 ms between them, so a state that never arrives costs about five
    // seconds and then gives nullopt.
    for (int i = 0; i < 500; ++i) {
        {
            // The inner scope releases the lock before the sleep; holding it would keep the module
            // from recording the very state being waited for.
            std::lock_guard guard(shown().mutex);
            for (auto it = shown().published.rbegin(); it != shown().published.rend(); ++it)
                if (it->state.title == title) {
                    // The predicate runs with the mutex held, so it must not call published(),
                    // main_window() or ask(): the mutex is not recursive and the thread would lock
                    // itself out.
                    if (done(it->state))
                        return *it;
                    // Only the newest state under this title counts. Searching further back could
                    // accept a state the window has already left.
                    break;
                }
        }
        std::this_thread::sleep_for(10ms);
    }
    return std::nullopt;
}

constexpr const char* main_title = "Swatchwell";

// Any state will do, so this waits for the first publication and afterwards gives the latest one.
std::optional<Shown::Window> main_window() {
    return published(main_title, [](const AccessibleWindow&) { return true; });
}

// Gives the first match in node order, or null. The pointer leads into the window passed in, so
// that window must outlive it.
const AccessibleNode* node_named(const AccessibleWindow& window, const std::string& name,
                                 std::optional<AccessibleRole> role = std::nullopt) {
    for (const AccessibleNode& node : window.nodes)
        if (node.name == name && (!role || node.role == *role))
            return &node;
    return nullptr;
}

const AccessibleNode* node_with_id(const AccessibleWindow& window, uint32 id) {
    for (const AccessibleNode& node : window.nodes)
        if (node.id == id)
            return &node;
    return nullptr;
}

// Keeps the order of the nodes, which is why the cells can be compared by index with the palette.
std::vector<const AccessibleNode*> with_role(const AccessibleWindow& window, AccessibleRole role) {
    std::vector<const AccessibleNode*> found;
    for (const AccessibleNode& node : window.nodes)
        if (node.role == role)
            found.push_back(&node);
    return found;
}

// All the bits asked for must be set: selected | focused fails on a cell that is only selected.
// Null counts as false, so a failed lookup can be passed straight in.
bool has(const AccessibleNode* node, uint64 states) {
    return node != nullptr && (node->states & states) == states;
}

// The screen reader asks, from a thread of its own, as the module's do.
void ask(const Shown::Window& window, const std::string& name, bus_a11y_request kind,
         const char* text = "") {
    // The name is looked up in the caller's snapshot without regard to role. When it is missing,
    // the assertion records a failure and leaves this helper only; the calling test carries on.
    const AccessibleNode* node = node_named(window.state, name);
    ASSERT_NE(node, nullptr) << name;
    // The host is copied and the lock released before the request is made, because the request may
    // lead to a publication, which takes the same mutex.
    bus_a11y_host host{};
    {
        std::lock_guard guard(shown().mutex);
        host = shown().host;
    }
    const uint32 id = node->id;
    const uint64 surface = window.surface;
    // Joining keeps the captured references valid and waits for the request call to return, not
    // for its effect. Callers must settle or poll before they look at the result.
    std::thread([&] { host.request(host.context, surface, id, kind, text); }).join();
}

// The name a cell is given: the X11 name where the colour has one.
std::string cell_name(rgb_color colour) {
    // When is_cwn gives the hex digits back unchanged, the colour has no name and the digits get a
    // "#" in front: FFAA33 without a name would become #FFAA33.
    const std::string hex = get_colhexdata(colour);
    const std::string name = is_cwn(hex);
    return name == hex ? "#" + hex : name;
}

void settle() {
    // The assertion returns from this helper alone, so a test goes on after a failed settle, with
    // the failure recorded.
    ASSERT_TRUE(display().settle());
}

// Window points (the panel lies one pixel up-left of the window).
constexpr BPoint red_field{232, 35};
constexpr BPoint dez_option{12, 125};
constexpr BPoint save_button{231, 118};
// Gives the middle of a 6 by 6 cell in a grid starting at (5, 28): column 3, row 2 is (5 + 18 + 3,
// 28 + 12 + 3), that is (26, 43).
BPoint colour_cell(int column, int row) {
    return BPoint(static_cast<float>(5 + column * 6 + 3), static_cast<float>(28 + row * 6 + 3));
}

// Everything two runs are compared by. Paths that differ between runs are replaced before the
// comparison.
struct Outcome {
    std::string console;
    rgb_color current{};
    bool dez_checked = false;
    std::string settings;
    std::vector<std::string> files;
};

// One run of the application, driven by act, and what it left behind.
Outcome run_and_close(const std::function<void(AppRunner&)>& act) {
    // Declared outside the inner block so that the directory is still there when the settings and
    // saved files are read after the application has closed.
    ScratchHome home;
    Outcome outcome;
    forget_what_was_shown();
    {
        AppRunner run;
        // Waits for the window's first publication, so act starts with a window that a request can
        // address.
        EXPECT_TRUE(main_window());
        // Sends saved colours to the scratch directory instead of the executable's own. The
        // window's lock is held because the window reads this string when it saves.
        run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
        // Drops the start-up output, leaving only the lines that act causes.
        run.take_console();
        act(run);
        settle();
        run.with_window([&](HuemarWindow& w) {
            outcome.current = w.CurrentColor();
            // View 6 is the "Dez for Filename" box, the same one that dez_option clicks.
            outcome.dez_checked = static_cast<BCheckBox*>(run.view(6))->Value() == B_CONTROL_ON;
        });
        // Taken before closing, so lines printed on the way out stay out of the comparison; the
        // settings are read after closing, so what is written then is included.
        outcome.console = run.take_console();
        run.close();
    }
    // Each run has a home of its own.
    for (std::size_t at; (at = outcome.console.find(home.app_dir().string())) != std::string::npos;)
        outcome.console.replace(at, home.app_dir().string().size(), "<app>");
    outcome.settings = read_file(home.settings_file());
    for (const auto& entry : std::filesystem::directory_iterator(home.app_dir()))
        outcome.files.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted to make two runs
    // comparable.
    std::sort(outcome.files.begin(), outcome.files.end());
    return outcome;
}

} // namespace

TEST(AccessibleWindow, ShowsEveryControlWithItsRoleNameStatesAndPlace) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    const std::optional<Shown::Window> shown_at_start = main_window();
    ASSERT_TRUE(shown_at_start);
    // Refers into a copy that lasts for the whole test. Node pointers taken from it stay valid and
    // keep their first values, which the check after the move relies on.
    const AccessibleWindow& w = shown_at_start->state;
    EXPECT_EQ(w.role, AccessibleRole::frame);
    EXPECT_EQ(w.x, 30);
    EXPECT_EQ(w.y, 50);
    // Extents count pixels with both edges included: a frame from 30 to 310 is 281 wide, and one
    // from 50 to 188 is 139 high.
    EXPECT_EQ(w.width, 281);
    EXPECT_EQ(w.height, 139);

    std::string caption;
    rgb_color current{};
    run.with_window([&](HuemarWindow& window) {
        caption = static_cast<BStringView*>(run.view(1))->Text();
        current = window.CurrentColor();
    });
    EXPECT_NE(node_named(w, caption, AccessibleRole::label), nullptr) << caption;

    // The cells: a table of 256, the picked one selected, the keyboard's one
    // focused from the start.
    const std::vector<const AccessibleNode*> tables = with_role(w, AccessibleRole::table);
    ASSERT_EQ(tables.size(), 1u);
    const std::vector<const AccessibleNode*> cells = with_role(w, AccessibleRole::table_cell);
    ASSERT_EQ(cells.size(), 256u);
    int selected = 0;
    int focused = 0;
    for (const AccessibleNode* cell : cells) {
        EXPECT_EQ(cell->parent, tables[0]->id);
        EXPECT_TRUE(has(cell, accessible_state::selectable));
        // Counted over all the cells, so a second selected or focused cell would fail the test
        // just as a missing one would.
        selected += has(cell, accessible_state::selected) ? 1 : 0;
        focused += has(cell, accessible_state::focused) ? 1 : 0;
    }
    // The grey is no cell's colour: none is picked yet.
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(focused, 1);
    // On screen at the window's place plus the cells' frame.
    EXPECT_EQ(cells[0]->name, cell_name(screen_palette()[0]));
    EXPECT_EQ(cells[0]->x, 30 + 5);
    EXPECT_EQ(cells[0]->y, 50 + 28);
    EXPECT_EQ(cells[0]->width, 6);
    // The cells run along a row first, so the second node lies one cell width to the right.
    EXPECT_EQ(cells[1]->x, 30 + 5 + 6);

    // The fields: spin buttons with their text, each labelled by its label.
    for (const auto& [name, label] :
         {std::pair{"Red", "R:"}, std::pair{"Green", "G:"}, std::pair{"Blue", "B:"}}) {
        const AccessibleNode* field = node_named(w, name, AccessibleRole::spin_button);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_EQ(field->text, std::optional<std::string>("216"));
        EXPECT_TRUE(has(field, accessible_state::editable | accessible_state::enabled));
        const AccessibleNode* by = node_with_id(w, field->labelled_by);
        ASSERT_NE(by, nullptr) << name;
        EXPECT_EQ(by->role, AccessibleRole::label);
        EXPECT_EQ(by->name, label);
        // Beside the table of cells, not among them.
        const AccessibleNode* holder = node_with_id(w, field->parent);
        // The parent may be missing from the nodes, when the field's holder is not itself shown;
        // only a table as the parent is ruled out.
        EXPECT_TRUE(holder == nullptr || holder->role != AccessibleRole::table) << name;
        EXPECT_EQ(by->parent, field->parent) << name;
    }

    // The options and the button.
    const AccessibleNode* no_name =
        node_named(w, "use 'BeBackgroundGrey' as Filename", AccessibleRole::check_box);
    const AccessibleNode* hex = node_named(w, "Hex for Filename", AccessibleRole::check_box);
    const AccessibleNode* dez = node_named(w, "Dez for Filename", AccessibleRole::check_box);
    ASSERT_TRUE(no_name && hex && dez);
    EXPECT_EQ(with_role(w, AccessibleRole::check_box).size(), 3u);
    EXPECT_TRUE(has(hex, accessible_state::checkable | accessible_state::checked |
                             accessible_state::enabled));
    EXPECT_FALSE(has(dez, accessible_state::checked));
    EXPECT_EQ(dez->action, std::optional<std::string>("click"));
    const AccessibleNode* save = node_named(w, "Save Color", AccessibleRole::push_button);
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->action, std::optional<std::string>("click"));
    EXPECT_EQ(save->key_binding, "<Control>s");

    // The same views at twice the scale: every extent doubles from the
    // window's corner.
    run.with_window([&](HuemarWindow& window) {
        // Both builds share this object, so a view keeps its id from one to the other; the id
        // comparison below depends on that.
        AccessibleIds ids;
        AccessibleWindowFrame frame{main_title, false, false, BPoint(30, 50), 1, window.Bounds()};
        const AccessibleWindow single =
            build_accessible_window(frame, {window.ChildAt(0)}, ids, {});
        frame.scale = 2;
        const AccessibleWindow twice = build_accessible_window(frame, {window.ChildAt(0)}, ids, {});
        EXPECT_EQ(twice.width, 2 * single.width);
        // Fatal, because the loop indexes both lists by the same position.
        ASSERT_EQ(twice.nodes.size(), single.nodes.size());
        for (std::size_t i = 0; i < single.nodes.size(); ++i) {
            EXPECT_EQ(twice.nodes[i].id, single.nodes[i].id);
            // The window's corner is not scaled, so it is subtracted first: a cell at 35 lies 5
            // from the corner and moves to 30 + 10 = 40.
            EXPECT_EQ(twice.nodes[i].x - 30, 2 * (single.nodes[i].x - 30)) << single.nodes[i].name;
            EXPECT_EQ(twice.nodes[i].y - 50, 2 * (single.nodes[i].y - 50)) << single.nodes[i].name;
            EXPECT_EQ(twice.nodes[i].height, 2 * single.nodes[i].height) << single.nodes[i].name;
        }
    });

    // The arrows move the pick at once: the cell they reach is the one
    // selected and focused.
    display().key(HeadlessKey::right);
    settle();
    run.with_window([&](HuemarWindow& window) { current = window.CurrentColor(); });
    EXPECT_TRUE(published(main_title, [&](const AccessibleWindow& now) {
        std::vector<std::string> picked;
        for (const AccessibleNode* cell : with_role(now, AccessibleRole::table_cell))
            if (has(cell, accessible_state::selected | accessible_state::focused))
                picked.push_back(cell->name);
        // Comparing whole lists requires exactly one cell with both states, and that it bears the
        // current colour's name.
        return picked == std::vector<std::string>{cell_name(current)};
    })) << cell_name(current);
    // Active while it has the keyboard focus; moved, at its new place.
    display().focus_window(true);
    EXPECT_TRUE(published(main_title, [](const AccessibleWindow& now) {
        return (now.states & accessible_state::active) != 0;
    }));
    display().move_window(BPoint(100, 120));
    display().focus_window(false);
    // The button's x from before the move. Its offset from the old left edge, 30, must reappear
    // from the new one, 100.
    const int32 save_x = save->x;
    EXPECT_TRUE(published(main_title, [save_x](const AccessibleWindow& now) {
        const AccessibleNode* moved = node_named(now, "Save Color");
        return (now.states & accessible_state::active) == 0 && now.x == 100 && now.y == 120 &&
               moved != nullptr && moved->x == save_x - 30 + 100;
    }));
    // A frame that changes nothing is not published again.
    settle();
    // The settle before this lets pending changes out, so the count can only rise if one of the
    // next two publishes without a change.
    const int64 published_before = display().accessible_published();
    settle();
    settle();
    EXPECT_EQ(display().accessible_published(), published_before);
    run.close();
}

TEST(AccessibleWindow, AClickSendsOnlyWhatChangedAndThatAddsUpToTheWholeWindow) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    ASSERT_TRUE(main_window());
    settle();
    std::size_t updates_before = 0;
    {
        std::lock_guard guard(shown().mutex);
        updates_before = shown().updates.size();
    }
    const std::string picked = cell_name(screen_palette()[2 * palette_columns + 3]);
    display().click(colour_cell(3, 2));
    settle();
    const std::optional<Shown::Window> changed =
        published(main_title, [&picked](const AccessibleWindow& now) {
            return has(node_named(now, picked, AccessibleRole::table_cell),
                       accessible_state::selected);
        });
    ASSERT_TRUE(changed) << picked;
    {
        // The cells, table and fields that changed, not the 256 cells.
        std::lock_guard guard(shown().mutex);
        ASSERT_GT(shown().updates.size(), updates_before);
        std::set<uint32> sent;
        for (std::size_t i = updates_before; i < shown().updates.size(); ++i)
            for (const AccessibleNode& node : shown().updates[i].state.nodes)
                sent.insert(node.id);
        EXPECT_LT(sent.size(), 20u);
        EXPECT_EQ(sent.count(node_named(changed->state, picked)->id), 1u);
        EXPECT_EQ(sent.count(with_role(changed->state, AccessibleRole::table)[0]->id), 1u);
    }
    // Told to publish everything again, the window shows what its changes
    // added up to.
    std::size_t published_before = 0;
    {
        std::lock_guard guard(shown().mutex);
        published_before = shown().published.size();
    }
    run.with_window([](HuemarWindow& window) {
        BMessage again(B_ACCESSIBILITY_ON);
        window.PostMessage(&again);
    });
    for (int i = 0; i < 500; ++i) {
        {
            std::lock_guard guard(shown().mutex);
            if (shown().published.size() > published_before)
                break;
        }
        std::this_thread::sleep_for(10ms);
    }
    std::lock_guard guard(shown().mutex);
    ASSERT_EQ(shown().published.size(), published_before + 1);
    EXPECT_EQ(shown().published.back().state, shown().published[published_before - 1].state);
}

TEST(AccessibleWindow, FollowsTypingTogglingAndTheContextMenu) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    ASSERT_TRUE(main_window());
    display().click(red_field);
    display().type_text("12");
    display().key(HeadlessKey::enter);
    EXPECT_TRUE(published(main_title, [](const AccessibleWindow& w) {
        const AccessibleNode* red = node_named(w, "Red", AccessibleRole::spin_button);
        return red != nullptr && red->text == std::optional<std::string>("12") &&
               has(red, accessible_state::focused) &&
               node_named(w, "RGB  [dez:'12,216,216']  [hex:'0CD8D8']") != nullptr;
    }));

    display().click(dez_option);
    EXPECT_TRUE(published(main_title, [](const AccessibleWindow& w) {
        return has(node_named(w, "Dez for Filename"), accessible_state::checked);
    }));

    display().key(HeadlessKey::menu);
    const auto menu = published("context menu", [](const AccessibleWindow&) { return true; });
    ASSERT_TRUE(menu);
    EXPECT_EQ(menu->state.role, AccessibleRole::popup_menu);
    const std::vector<const AccessibleNode*> items =
        with_role(menu->state, AccessibleRole::menu_item);
    ASSERT_GE(items.size(), 7u);
    EXPECT_EQ(items[0]->name, "Copy Hex");
    // Opened from the keyboard: on its first item, which a reader says.
    EXPECT_TRUE(has(items[0], accessible_state::focused));
    EXPECT_EQ(items[0]->key_binding, ";;<Control>c");
    EXPECT_EQ(items[1]->key_binding, ";;<Control><Shift>c");
    const AccessibleNode* copy_as = node_named(menu->state, "Copy as", AccessibleRole::menu);
    ASSERT_NE(copy_as, nullptr);
    EXPECT_TRUE(has(copy_as, accessible_state::has_submenu));
    ASSERT_NE(node_named(menu->state, "Show Saved Colors"), nullptr);
    EXPECT_EQ(node_named(menu->state, "Show Saved Colors")->key_binding, "");
    EXPECT_EQ(menu->state.x, static_cast<int32>(display().position().x));
    display().key(HeadlessKey::escape);
    run.close();
}

// Each request against the same input by hand, in a fresh run each: the
// same console lines, colour, options, settings and files.
TEST(AccessibleWindow, RequestsDoWhatTheUsersOwnInputDoes) {
    struct Case {
        const char* what;
        std::function<void(AppRunner&)> by_hand;
        std::function<void(const Shown::Window&)> asked;
    };
    const Case cases[] = {
        {"a value typed into Red",
         [](AppRunner&) {
             display().click(red_field);
             display().type_text("100");
             display().key(HeadlessKey::enter);
         },
         [](const Shown::Window& w) { ask(w, "Red", bus_request_set_text, "100"); }},
        {"a toggled option", [](AppRunner&) { display().click(dez_option); },
         [](const Shown::Window& w) { ask(w, "Dez for Filename", bus_request_click); }},
        {"a cell picked", [](AppRunner&) { display().click(colour_cell(3, 2)); },
         [](const Shown::Window& w) {
             ask(w, cell_name(screen_palette()[2 * 32 + 3]), bus_request_select);
         }},
        {"Save Color", [](AppRunner&) { display().click(save_button); },
         [](const Shown::Window& w) { ask(w, "Save Color", bus_request_click); }},
        // More, one after the other, than may wait for the window at once:
        // each one the window takes lets the next in.
        {"Save Color 33 times",
         [](AppRunner&) {
             for (int i = 0; i < 33; ++i) {
                 display().click(save_button);
                 settle();
             }
         },
         [](const Shown::Window& w) {
             for (int i = 0; i < 33; ++i) {
                 ask(w, "Save Color", bus_request_click);
                 settle();
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome by_hand = run_and_close(c.by_hand);
        const Outcome asked = run_and_close([&](AppRunner&) {
            const std::optional<Shown::Window> w = main_window();
            ASSERT_TRUE(w);
            c.asked(*w);
            // The request's input is posted behind it: let it through.
            settle();
        });
        EXPECT_EQ(asked.console, by_hand.console);
        EXPECT_EQ(asked.current, by_hand.current);
        EXPECT_EQ(asked.dez_checked, by_hand.dez_checked);
        EXPECT_EQ(asked.settings, by_hand.settings);
        EXPECT_EQ(asked.files, by_hand.files);
    }
}

TEST(AccessibleWindow, AFocusRequestMovesTheFocusAsTabWould) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    const std::optional<Shown::Window> w = main_window();
    ASSERT_TRUE(w);
    ask(*w, "Green", bus_request_focus);
    EXPECT_TRUE(published(main_title, [](const AccessibleWindow& now) {
        return has(node_named(now, "Green", AccessibleRole::spin_button),
                   accessible_state::focused);
    }));
    // Not to what Tab skips: a disabled option.
    run.with_window(
        [&](HuemarWindow&) { static_cast<BCheckBox*>(run.view(6))->SetEnabled(false); });
    // The snapshot predates the disabling, but only its surface and the node's id are used, so the
    // request still reaches the box.
    ask(*w, "Dez for Filename", bus_request_focus);
    // Nothing is expected to change, so there is no state to poll for; settling gives the request
    // its chance to act before the focus is checked.
    settle();
    run.with_window([&](HuemarWindow&) {
        // The colour control's second child is the Green field, which must have kept the focus.
        EXPECT_TRUE(run.view(2)->ChildAt(1)->IsFocus());
        EXPECT_FALSE(run.view(6)->IsFocus());
    });
    run.close();
}

namespace {

// What a screen reader is told of the colour, the caption, the fields, a
// save's notice and a failed save's alert.
TEST(AccessibleWindow, SaysTheColourItHoldsTheNoticeAndTheAlertsReason) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    run.with_window([&](HuemarWindow&) { path2app = home.app_dir().string() + "/"; });
    ASSERT_TRUE(main_window());

    // A colour that is no cell: the table says it, the keyboard's cell says
    // it is only the nearest.
    display().drop_text("00007A");
    settle();
    const auto typed = published(main_title, [](const AccessibleWindow& w) {
        const auto tables = with_role(w, AccessibleRole::table);
        return !tables.empty() && tables[0]->description == "current colour #00007A";
    });
    ASSERT_TRUE(typed);
    const AccessibleNode* table = with_role(typed->state, AccessibleRole::table)[0];
    EXPECT_EQ(table->name, "Colour cells");
    // The cells only, not the fields beside them: 32 by 8 cells of 6.
    EXPECT_EQ(table->width, 32 * 6);
    EXPECT_EQ(table->height, 8 * 6);
    const AccessibleNode* keyboard_cell = nullptr;
    for (const AccessibleNode* cell : with_role(typed->state, AccessibleRole::table_cell)) {
        EXPECT_FALSE(has(cell, accessible_state::selected)) << cell->name;
        if (has(cell, accessible_state::focused))
            keyboard_cell = cell;
    }
    ASSERT_NE(keyboard_cell, nullptr);
    EXPECT_EQ(keyboard_cell->description, "nearest cell to the current colour #00007A");
    // The caption is read as a text too; a field's place is its box, not its
    // "R:".
    const AccessibleNode* caption =
        node_named(typed->state, "RGB  [dez:'0,0,122']  [hex:'00007A']", AccessibleRole::label);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->text, std::optional<std::string>(caption->name));
    const AccessibleNode* red = node_named(typed->state, "Red", AccessibleRole::spin_button);
    const AccessibleNode* red_label = node_named(typed->state, "R:", AccessibleRole::label);
    ASSERT_NE(red, nullptr);
    ASSERT_NE(red_label, nullptr);
    EXPECT_EQ(red->x, red_label->x + red_label->width);
    EXPECT_NE(red->description.find("0 to 255"), std::string::npos);

    // The notice is a notification: showing a moment to say the new colour,
    // then quiet, and showing again when a save lands.
    EXPECT_EQ(with_role(typed->state, AccessibleRole::notification).at(0)->name, "Colour #00007A");
    EXPECT_TRUE(published(main_title, [](const AccessibleWindow& w) {
        const auto notices = with_role(w, AccessibleRole::notification);
        return !notices.empty() && !has(notices[0], accessible_state::showing);
    }));
    display().click(save_button);
    const auto saved = published(main_title, [](const AccessibleWindow& w) {
        const auto notices = with_role(w, AccessibleRole::notification);
        return !notices.empty() && has(notices[0], accessible_state::showing);
    });
    ASSERT_TRUE(saved);
    EXPECT_EQ(with_role(saved->state, AccessibleRole::notification)[0]->name, "Saved 00007A.rgb");
    // And said through the bridge, as is the alert below.
    const auto said = [](const std::string& text) {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard guard(shown().mutex);
                if (std::find(shown().announced.begin(), shown().announced.end(), text) !=
                    shown().announced.end())
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    };
    EXPECT_TRUE(said("Saved 00007A.rgb"));

    // An alert window with its whole reason as a label in it.
    std::filesystem::create_directory(home.app_dir() / "000080.rgb");
    display().drop_text("000080");
    settle();
    display().click(save_button);
    const auto alert =
        published("Color not saved", [](const AccessibleWindow& w) { return !w.nodes.empty(); });
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->state.role, AccessibleRole::alert);
    const std::string reason =
        "Not saved: '" + (home.app_dir() / "000080.rgb").string() + "': Is a directory";
    EXPECT_NE(node_named(alert->state, reason, AccessibleRole::label), nullptr) << reason;
    EXPECT_TRUE(said("Color not saved: " + reason));
    display().key(HeadlessKey::escape);
    run.close();
}

} // namespace

namespace {

// The recent colours reach a screen reader by name, else by hex, in the
// submenu as it is open.
TEST(AccessibleWindow, TheRecentColoursAreNamedByTheirColours) {
    ScratchHome home;
    std::filesystem::create_directories(home.recent_file().parent_path());
    write_file(home.recent_file(), "#FF0000\n#3366CC\n");
    forget_what_was_shown();
    AppRunner run;
    ASSERT_TRUE(main_window());
    display().key(HeadlessKey::menu);
    ASSERT_TRUE(published("context menu", [](const AccessibleWindow&) { return true; }));
    for (int i = 0; i < 5; ++i) // from its first item to Recent Colors
        display().key(HeadlessKey::down);
    display().key(HeadlessKey::right);
    const auto recent = published("Recent Colors", [](const AccessibleWindow& w) {
        return node_named(w, "Red1", AccessibleRole::menu_item) != nullptr;
    });
    ASSERT_TRUE(recent);
    const std::vector<const AccessibleNode*> items =
        with_role(recent->state, AccessibleRole::menu_item);
    ASSERT_EQ(items.size(), 6u);
    EXPECT_EQ(items[0]->name, "Red1");
    EXPECT_TRUE(has(items[0], accessible_state::focused));
    EXPECT_EQ(items[1]->name, "#3366CC");
    EXPECT_EQ(items[2]->name, "Copy as GIMP Palette");
    EXPECT_EQ(items[5]->name, "Clear Recent Colors");
    EXPECT_EQ(with_role(recent->state, AccessibleRole::separator).size(), 2u);
    display().key(HeadlessKey::escape);
    display().key(HeadlessKey::escape);
    run.close();
}

// The extents a screen reader is given at every scale on both screens: the
// window's place on the screen in pixels, and everything in it the
// layout's units times the scale from there, where the window opens and
// where the display puts it flush in the screen's corner; the context menu
// where its surface is.
class AccessibleExtents : public testing::TestWithParam<ScaleAndScreen> {
protected:
    const ScopedScreen screen{GetParam()};
    const int32 s = std::get<0>(GetParam());
    const int32 right = std::get<1>(GetParam()).width * s;
    const int32 bottom = std::get<1>(GetParam()).height * s;
};

TEST_P(AccessibleExtents, AreTheLayoutsUnitsTimesTheScaleFromTheSurfacesPlace) {
    ScratchHome home;
    forget_what_was_shown();
    AppRunner run;
    ASSERT_TRUE(main_window());
    const BPoint opened = display().position();
    for (const BPoint place : {opened, BPoint(static_cast<float>(right - 281 * s),
                                              static_cast<float>(bottom - 139 * s))}) {
        SCOPED_TRACE(testing::Message() << "the window at " << place.x << "," << place.y);
        if (place != opened)
            display().place_window(place);
        const auto x = static_cast<int32>(place.x);
        const auto y = static_cast<int32>(place.y);
        const auto shown_here =
            published(main_title, [&](const AccessibleWindow& w) { return w.x == x && w.y == y; });
        ASSERT_TRUE(shown_here);
        const AccessibleWindow& w = shown_here->state;
        EXPECT_EQ(w.width, 281 * s);
        EXPECT_EQ(w.height, 139 * s);
        EXPECT_EQ(w.width, display().frame().width) << "the surface's size";
        EXPECT_EQ(w.height, display().frame().height);

        // A cell of 6 units, the first at (5, 28) in the window, the last
        // 31 columns and 7 rows on.
        const std::vector<const AccessibleNode*> cells = with_role(w, AccessibleRole::table_cell);
        ASSERT_EQ(cells.size(), 256u);
        for (const auto& [index, column, row] : {std::tuple{0, 0, 0}, std::tuple{255, 31, 7}}) {
            const AccessibleNode* cell = cells[static_cast<std::size_t>(index)];
            EXPECT_EQ(cell->x, x + (5 + 6 * column) * s) << index;
            EXPECT_EQ(cell->y, y + (28 + 6 * row) * s) << index;
            EXPECT_EQ(cell->width, 6 * s) << index;
            EXPECT_EQ(cell->height, 6 * s) << index;
        }
        // A field's box: right of its 14-unit label in the 58 by 15 field,
        // 6 units beside the cells, each field 16 units below the last.
        for (const auto& [name, top] : {std::pair{"Red", 28}, std::pair{"Blue", 28 + 2 * 16}}) {
            const AccessibleNode* field = node_named(w, name, AccessibleRole::spin_button);
            ASSERT_NE(field, nullptr) << name;
            EXPECT_EQ(field->x, x + (5 + 32 * 6 + 6 + 14) * s) << name;
            EXPECT_EQ(field->y, y + top * s) << name;
            EXPECT_EQ(field->width, (58 - 14) * s) << name;
            EXPECT_EQ(field->height, 15 * s) << name;
        }

        // The menu: where its surface is and as large, its items inside
        // its one-unit border, one under the other, each as high as the
        // others and a whole number of units.
        display().key(HeadlessKey::menu);
        ASSERT_TRUE(eventually([] { return display().popup(); }));
        settle();
        const BPoint menu_at = display().position();
        const DisplayFrame menu_frame = display().frame();
        const auto menu = published("context menu", [&](const AccessibleWindow& m) {
            return m.x == static_cast<int32>(menu_at.x) && m.y == static_cast<int32>(menu_at.y);
        });
        ASSERT_TRUE(menu);
        const AccessibleWindow& m = menu->state;
        EXPECT_EQ(m.width, menu_frame.width);
        EXPECT_EQ(m.height, menu_frame.height);
        ASSERT_FALSE(m.nodes.empty());
        const int32 item_height = m.nodes.front().height;
        EXPECT_EQ(item_height % s, 0);
        int32 next = m.y + s;
        for (const AccessibleNode& item : m.nodes) {
            EXPECT_EQ(item.x, m.x + s) << item.name;
            EXPECT_EQ(item.y, next) << item.name;
            EXPECT_EQ(item.width, m.width - 2 * s) << item.name;
            EXPECT_EQ(item.height, item_height) << item.name;
            next = item.y + item.height;
        }
        EXPECT_EQ(next, m.y + m.height - s);
        display().key(HeadlessKey::escape);
        ASSERT_TRUE(eventually([] { return !display().popup(); }));
    }
    run.close();
}

INSTANTIATE_TEST_SUITE_P(ScalesAndScreens, AccessibleExtents, every_scale_and_screen(),
                         scale_and_screen_name);

} // namespace
