// SPDX-License-Identifier: MIT
// The core's screen-reader bridge over a stand-in D-Bus module: loaded only
// when a bus is known and the first frame is out, the windows told, their
// states passed on in the module's C types, its requests handed back.
#include "platform/app/app_defs.h"
#include "platform/display/display_core.h"
#include "platform/display/display_core_fakes.h"
#include "platform/support/program_name.h"
#include "platform/support/scoped_env.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <tuple>

namespace {

using namespace std::chrono_literals;

// What the module was asked; any thread.
struct StandIn {
    std::mutex mutex;
    int loads = 0;
    std::vector<std::string> addresses;
    bus_a11y_host host{};
    std::string application_name;
    struct Node {
        std::uint32_t id, parent, role;
        std::string name;
        // Tells a null text from an empty one, which the copied string alone cannot.
        bool has_text;
        std::string text, key_binding;
        std::uint32_t labelled_by;
        std::int32_t x, width;
    };
    struct Window {
        std::uint64_t surface;
        std::string title;
        std::uint64_t states;
        std::vector<Node> nodes;
    };
    std::vector<Window> published;
    std::vector<std::uint64_t> closed;
    int stops = 0;
    // Keys asked about: (serial, press or release, its text); whether the
    // bridge can ask at all.
    std::vector<std::tuple<std::uint64_t, std::uint32_t, std::string>> keys;
    bool asks = true;
    // Each start's quiet flag; the buses that cannot be joined; whether a
    // start waits until released.
    std::vector<int> quiet;
    std::vector<std::string> dead;
    bool hold = false;
    std::condition_variable released;
    // Whether the bridge has a client from its start (it says so as it
    // starts); the updates and the word that every window has published.
    bool wanted_at_start = true;
    std::vector<Window> updates;
    int published_all = 0;

    void reset() {
        std::lock_guard guard(mutex);
        loads = 0;
        addresses.clear();
        published.clear();
        closed.clear();
        stops = 0;
        keys.clear();
        asks = true;
        quiet.clear();
        dead.clear();
        hold = false;
        wanted_at_start = true;
        updates.clear();
        published_all = 0;
    }
};

StandIn& stand_in() {
    static StandIn recorded;
    return recorded;
}

// The recorder's address serves as the bridge handle. It is compared but never read as a bridge.
bus_a11y_bridge* bridge_of_stand_in() {
    return reinterpret_cast<bus_a11y_bridge*>(&stand_in());
}

const bus_module stand_in_module{
    bus_module_abi_version,
    nullptr,
    [](const char* address, const bus_a11y_host* host) -> bus_a11y_bridge* {
        std::unique_lock guard(stand_in().mutex);
        stand_in().released.wait(guard, [] { return !stand_in().hold; });
        stand_in().addresses.emplace_back(address);
        stand_in().quiet.push_back(host->quiet);
        stand_in().host = *host;
        stand_in().application_name = host->application_name;
        const auto& dead = stand_in().dead;
        if (std::find(dead.begin(), dead.end(), address) != dead.end())
            return nullptr;
        if (stand_in().wanted_at_start)
            host->wanted(host->context, bridge_of_stand_in());
        return bridge_of_stand_in();
    },
    [](bus_a11y_bridge* bridge, const bus_a11y_window* window) {
        EXPECT_EQ(bridge, bridge_of_stand_in());
        StandIn::Window copy{window->surface, window->title, window->states, {}};
        for (std::size_t i = 0; i < window->node_count; ++i) {
            const bus_a11y_node& n = window->nodes[i];
            copy.nodes.push_back(
                {n.id, n.parent, n.role, n.name, n.text != nullptr, n.text != nullptr ? n.text : "",
                 n.key_binding != nullptr ? n.key_binding : "", n.labelled_by, n.x, n.width});
        }
        // Locked after the copy is complete, so the lock covers just the append.
        std::lock_guard guard(stand_in().mutex);
        stand_in().published.push_back(std::move(copy));
    },
    [](bus_a11y_bridge*, std::uint64_t surface) {
        std::lock_guard guard(stand_in().mutex);
        stand_in().closed.push_back(surface);
    },
    [](bus_a11y_bridge*) {
        std::lock_guard guard(stand_in().mutex);
        ++stand_in().stops;
    },
    nullptr,
    [](bus_a11y_bridge*, const bus_a11y_key* key, std::uint64_t serial) {
        std::lock_guard guard(stand_in().mutex);
        if (stand_in().asks)
            stand_in().keys.emplace_back(serial, key->type, key->text);
        return stand_in().asks;
    },
    [](bus_a11y_bridge*, const bus_a11y_window* window) {
        StandIn::Window copy{window->surface, window->title, window->states, {}};
        for (std::size_t i = 0; i < window->node_count; ++i) {
            const bus_a11y_node& n = window->nodes[i];
            copy.nodes.push_back({n.id, n.parent, n.role, n.name, n.text != nullptr,
                                  n.text != nullptr ? n.text : "", "", n.labelled_by, n.x,
                                  n.width});
        }
        std::lock_guard guard(stand_in().mutex);
        stand_in().updates.push_back(std::move(copy));
    },
    [](bus_a11y_bridge*) {
        std::lock_guard guard(stand_in().mutex);
        ++stand_in().published_all;
    },
};

// A client that keeps what it is sent. Messages arrive on the display thread and are read on the
// test's, hence the mutex.
class Window : public DisplayClient {
public:
    void deliver(BMessage message) override {
        std::lock_guard guard(mutex_);
        received_.push_back(std::move(message));
    }
    // Returns copies, so the caller can look at them without the lock while more arrive.
    std::vector<BMessage> received(uint32 what) const {
        std::lock_guard guard(mutex_);
        std::vector<BMessage> matching;
        for (const BMessage& message : received_)
            if (message.what == what)
                matching.push_back(message);
        return matching;
    }

private:
    mutable std::mutex mutex_;
    std::vector<BMessage> received_;
};

// Polls for work done on other threads: up to 500 tries with 10 ms between them, about five
// seconds, then one last look. It returns as soon as the condition holds, so a passing test does
// not wait the full time.
template <typename Predicate> bool eventually(Predicate done) {
    for (int i = 0; i < 500; ++i) {
        if (done())
            return true;
        std::this_thread::sleep_for(10ms);
    }
    return done();
}

class CoreAccessibility : public testing::Test {
protected:
    void start_core() {
        stand_in().reset();
        core = std::make_unique<TestCore>(std::make_unique<QuietDriver>());
        core->set_bus_module_loader([] {
            std::lock_guard guard(stand_in().mutex);
            ++stand_in().loads;
            return &stand_in_module;
        });
        ASSERT_EQ(core->init_status(), B_OK);
    }
    SurfaceId open(const std::shared_ptr<Window>& window) {
        SurfaceLayout layout;
        layout.width = 10;
        layout.height = 10;
        return core->open_surface(layout, window);
    }
    void present(SurfaceId id) {
        core->present(id, std::make_shared<DisplayFrame>(), [] {});
    }
    static int loads() {
        std::lock_guard guard(stand_in().mutex);
        return stand_in().loads;
    }

    std::unique_ptr<TestCore> core;
};

// Two nodes that cover both sides of the optional fields: the label has no text and no key
// binding, the field has both and names the label by its id, 1.
AccessibleWindow two_nodes() {
    AccessibleWindow window;
    window.title = "Title";
    window.states = accessible_state::active;
    AccessibleNode label;
    label.id = 1;
    label.role = AccessibleRole::label;
    label.name = "R:";
    label.x = 12;
    label.width = 28;
    AccessibleNode field;
    field.id = 2;
    field.role = AccessibleRole::spin_button;
    field.name = "Red";
    field.text = "216";
    field.labelled_by = 1;
    field.key_binding = "<Control>r";
    window.nodes = {label, field};
    return window;
}

} // namespace

TEST_F(CoreAccessibility, WithoutABusNothingIsLoadedAndNoWindowIsTold) {
    // The cast gives both items of the list the same type, which the loop needs. Null and the
    // empty string have to behave alike.
    for (const char* unset : {static_cast<const char*>(nullptr), ""}) {
        ScopedEnv no_bus("AT_SPI_BUS_ADDRESS", unset);
        start_core();
        auto window = std::make_shared<Window>();
        const SurfaceId id = open(window);
        present(id);
        core->publish_accessible(id, two_nodes());
        core->sync();
        // Gives a starter thread that should not exist time to call the loader, and the sync after
        // it lets anything it posted run before the checks.
        std::this_thread::sleep_for(50ms);
        core->sync();
        EXPECT_EQ(loads(), 0);
        EXPECT_TRUE(window->received(B_ACCESSIBILITY_ON).empty());
        // Ends the core before the lock is taken: its end may call the module's stop function,
        // which takes the same mutex and would wait forever.
        core.reset();
        std::lock_guard guard(stand_in().mutex);
        EXPECT_TRUE(stand_in().published.empty());
        EXPECT_EQ(stand_in().stops, 0);
    }
}

TEST_F(CoreAccessibility, WindowsPublishOnlyOnceTheBridgeHasAClient) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().wanted_at_start = false;
    }
    auto first = std::make_shared<Window>();
    auto second = std::make_shared<Window>();
    const SurfaceId a = open(first);
    const SurfaceId b = open(second);
    present(a);
    ASSERT_TRUE(eventually([] {
        std::lock_guard guard(stand_in().mutex);
        return stand_in().addresses.size() == 1;
    }));
    std::this_thread::sleep_for(50ms);
    core->sync();
    EXPECT_TRUE(first->received(B_ACCESSIBILITY_ON).empty());
    // What a window publishes meanwhile is nobody's.
    core->publish_accessible(a, two_nodes());
    core->update_accessible(a, two_nodes());
    core->sync();
    bus_a11y_host host{};
    {
        std::lock_guard guard(stand_in().mutex);
        EXPECT_TRUE(stand_in().published.empty());
        EXPECT_TRUE(stand_in().updates.empty());
        host = stand_in().host;
    }

    // A client: every window is told; an update before its whole state is
    // not passed on, and the bridge hears once every window has published
    // or gone.
    std::thread([&] { host.wanted(host.context, bridge_of_stand_in()); }).join();
    ASSERT_TRUE(eventually([&] {
        return first->received(B_ACCESSIBILITY_ON).size() == 1 &&
               second->received(B_ACCESSIBILITY_ON).size() == 1;
    }));
    core->update_accessible(a, two_nodes());
    core->publish_accessible(a, two_nodes());
    core->sync();
    {
        std::lock_guard guard(stand_in().mutex);
        EXPECT_TRUE(stand_in().updates.empty());
        EXPECT_EQ(stand_in().published.size(), 1u);
        EXPECT_EQ(stand_in().published_all, 0);
    }
    core->close_surface(b);
    core->update_accessible(a, two_nodes());
    core->sync();
    {
        std::lock_guard guard(stand_in().mutex);
        EXPECT_EQ(stand_in().published_all, 1);
        ASSERT_EQ(stand_in().updates.size(), 1u);
        EXPECT_EQ(stand_in().updates[0].surface, a);
        EXPECT_EQ(stand_in().updates[0].nodes.size(), 2u);
    }
    // A window opened from now on is told at once.
    auto third = std::make_shared<Window>();
    open(third);
    EXPECT_TRUE(eventually([&] { return third->received(B_ACCESSIBILITY_ON).size() == 1; }));
}

// Follows one bridge through its whole life: held back until a frame is out, started with the
// session's address, fed a state, asked for a change, told of a closed window and stopped with the
// core.
TEST_F(CoreAccessibility, TheSessionsBusStartsTheBridgeAfterTheFirstFrame) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    auto window = std::make_shared<Window>();
    const SurfaceId id = open(window);
    // The display's own address does not replace the session's.
    core->report([](DisplaySink& sink) { sink.accessibility_bus("unix:abstract=other"); });
    core->sync();
    std::this_thread::sleep_for(50ms);
    EXPECT_EQ(loads(), 0) << "loaded before the first frame";

    present(id);
    ASSERT_TRUE(eventually([&] { return !window->received(B_ACCESSIBILITY_ON).empty(); }));
    EXPECT_EQ(loads(), 1);
    {
        std::lock_guard guard(stand_in().mutex);
        EXPECT_EQ(stand_in().addresses, std::vector<std::string>{"unix:path=/run/test-a11y-bus"});
        EXPECT_EQ(stand_in().application_name, program_name());
    }
    // A second frame must not start a second bridge; the single address checked below shows that
    // it did not.
    present(id);

    // The state in the module's types.
    core->publish_accessible(id, two_nodes());
    core->sync();
    {
        std::lock_guard guard(stand_in().mutex);
        EXPECT_EQ(stand_in().addresses.size(), 1u);
        ASSERT_EQ(stand_in().published.size(), 1u);
        const StandIn::Window& shown = stand_in().published[0];
        EXPECT_EQ(shown.surface, id);
        EXPECT_EQ(shown.title, "Title");
        // The application's state and role constants went in, and the module's come out, which
        // holds just as long as both sides use the same numbers.
        EXPECT_EQ(shown.states, bus_state_active);
        ASSERT_EQ(shown.nodes.size(), 2u);
        EXPECT_EQ(shown.nodes[0].role, bus_role_label);
        EXPECT_FALSE(shown.nodes[0].has_text);
        // The recorder turns a null key binding into an empty string, so this stands for none.
        EXPECT_EQ(shown.nodes[0].key_binding, "");
        EXPECT_EQ(shown.nodes[0].x, 12);
        EXPECT_EQ(shown.nodes[0].width, 28);
        EXPECT_EQ(shown.nodes[1].role, bus_role_spin_button);
        EXPECT_EQ(shown.nodes[1].name, "Red");
        EXPECT_TRUE(shown.nodes[1].has_text);
        EXPECT_EQ(shown.nodes[1].text, "216");
        EXPECT_EQ(shown.nodes[1].labelled_by, 1u);
        EXPECT_EQ(shown.nodes[1].key_binding, "<Control>r");
    }

    // A request from one of the module's threads reaches the window as a
    // message.
    bus_a11y_host host{};
    {
        // The host is copied so that the request is made without holding the lock.
        std::lock_guard guard(stand_in().mutex);
        host = stand_in().host;
    }
    // The request merely queues a command, so joining the thread shows that the call returned, not
    // that the window has the message. That is waited for next.
    std::thread([&host, id] {
        host.request(host.context, id, 2, bus_request_set_text, "12");
    }).join();
    ASSERT_TRUE(eventually([&] { return !window->received(B_ACCESSIBLE_REQUEST).empty(); }));
    // A copy, because the vector it comes from is gone at the end of this line while the message
    // is still read below.
    const BMessage request = window->received(B_ACCESSIBLE_REQUEST)[0];
    int32 node = 0;
    int32 kind = -1;
    const char* text = nullptr;
    EXPECT_EQ(request.FindInt32("node", &node), B_OK);
    EXPECT_EQ(request.FindInt32("request", &kind), B_OK);
    EXPECT_EQ(request.FindString("text", &text), B_OK);
    EXPECT_EQ(node, 2);
    EXPECT_EQ(kind, static_cast<int32>(AccessibleRequest::set_text));
    EXPECT_STREQ(text, "12");

    // A window opened later is told at once; a closed one is gone from the
    // bridge; the core's end stops it.
    auto later = std::make_shared<Window>();
    const SurfaceId later_id = open(later);
    // No frame of its own is needed: with the bridge up, opening the window is enough.
    core->sync();
    EXPECT_EQ(later->received(B_ACCESSIBILITY_ON).size(), 1u);
    core->close_surface(later_id);
    core->sync();
    core.reset();
    std::lock_guard guard(stand_in().mutex);
    // The first window is still open when the core ends, and it is not reported as closed:
    // stopping the bridge covers it.
    EXPECT_EQ(stand_in().closed, std::vector<std::uint64_t>{later_id});
    EXPECT_EQ(stand_in().stops, 1);
}

// Runs both orders of address and first frame. The second of the two has to start the bridge, and
// the load count of 1 shows that it happens once.
TEST_F(CoreAccessibility, ABusTheDisplayReportsStartsTheBridgeOnceTheFirstFrameIsOut) {
    for (const bool before_the_frame : {true, false}) {
        SCOPED_TRACE(before_the_frame ? "before the first frame" : "after it");
        // Without an address from the environment, which would win over the one reported below.
        ScopedEnv no_bus("AT_SPI_BUS_ADDRESS", nullptr);
        start_core();
        auto window = std::make_shared<Window>();
        const SurfaceId id = open(window);
        if (!before_the_frame)
            present(id);
        core->report([](DisplaySink& sink) { sink.accessibility_bus("unix:abstract=reported"); });
        core->sync();
        // Time for a start that comes too early to show up in the load count.
        std::this_thread::sleep_for(50ms);
        if (before_the_frame) {
            EXPECT_EQ(loads(), 0) << "loaded before the first frame";
            present(id);
        }
        ASSERT_TRUE(eventually([&] { return !window->received(B_ACCESSIBILITY_ON).empty(); }));
        EXPECT_EQ(loads(), 1);
        std::lock_guard guard(stand_in().mutex);
        EXPECT_EQ(stand_in().addresses, std::vector<std::string>{"unix:abstract=reported"});
    }
}

// A reader's flood waits for a window only as far as the bound: the rest is
// refused at once (the reader gets an error), and each request the window
// takes off its queue lets one more in.
TEST_F(CoreAccessibility, AFloodOfRequestsIsRefusedBeyondTheBound) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    auto window = std::make_shared<Window>();
    auto other = std::make_shared<Window>();
    const SurfaceId id = open(window);
    const SurfaceId other_id = open(other);
    present(id);
    ASSERT_TRUE(eventually([&] { return !window->received(B_ACCESSIBILITY_ON).empty(); }));
    bus_a11y_host host{};
    {
        std::lock_guard guard(stand_in().mutex);
        host = stand_in().host;
    }
    const auto flood = [&host](SurfaceId surface, int count) {
        int taken = 0;
        std::thread([&] {
            for (int i = 0; i < count; ++i)
                taken += host.request(host.context, surface, 2, bus_request_click, nullptr);
        }).join();
        return taken;
    };
    constexpr int bound = DisplayCore::accessible_requests_waiting_at_most;
    EXPECT_EQ(flood(id, 5000), bound);
    EXPECT_EQ(flood(other_id, 3), 3);
    core->sync();
    EXPECT_EQ(window->received(B_ACCESSIBLE_REQUEST).size(), static_cast<std::size_t>(bound));

    for (int i = 0; i < 3; ++i)
        core->accessible_request_taken(id);
    EXPECT_EQ(flood(id, 10), 3);
    core->sync();
    EXPECT_EQ(window->received(B_ACCESSIBLE_REQUEST).size(), static_cast<std::size_t>(bound + 3));
}

namespace {

DeviceKey device(const std::string& text, bool pressed = true) {
    DeviceKey key;
    key.pressed = pressed;
    key.text = text;
    key.is_text = text.size() == 1;
    return key;
}

std::vector<std::string> typed(const Window& window) {
    std::vector<std::string> out;
    for (const BMessage& key : window.received(B_KEY_DOWN)) {
        const char* bytes = nullptr;
        key.FindString("bytes", &bytes);
        out.emplace_back(bytes);
    }
    return out;
}

std::vector<std::tuple<std::uint64_t, std::uint32_t, std::string>> asked() {
    std::lock_guard guard(stand_in().mutex);
    return stand_in().keys;
}

} // namespace

// With keystroke listeners each key, pressed or released, is asked about
// first, one at a time, and a consumed one never reaches the window; with
// none a key goes straight to it.
TEST_F(CoreAccessibility, KeysAreAskedAboutOneAtATimeWhileAScreenReaderListens) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    auto window = std::make_shared<Window>();
    const SurfaceId id = open(window);
    present(id);
    ASSERT_TRUE(eventually([&] { return !window->received(B_ACCESSIBILITY_ON).empty(); }));
    const auto key = [&](const std::string& text, bool pressed = true) {
        core->report([id, text, pressed](DisplaySink& sink) {
            sink.device_key(id, device(text, pressed),
                            pressed ? std::optional<BMessage>(key_message(text, 0)) : std::nullopt);
        });
        core->sync();
    };
    bus_a11y_host host{};
    {
        std::lock_guard guard(stand_in().mutex);
        host = stand_in().host;
    }
    const auto answer = [&](std::uint64_t serial, bool consumed) {
        host.key_answered(host.context, serial, consumed);
        core->sync();
    };

    // Nobody listens: straight to the window, nothing asked.
    key("a");
    key("a", false);
    EXPECT_EQ(typed(*window), std::vector<std::string>{"a"});
    EXPECT_TRUE(asked().empty());

    host.keys_wanted(host.context, true);
    core->sync();
    key("b");
    key("Insert", false);
    key("c");
    // Only the first is asked about; nothing reaches the window meanwhile.
    ASSERT_EQ(asked().size(), 1u);
    EXPECT_EQ(std::get<2>(asked()[0]), "b");
    EXPECT_EQ(typed(*window).size(), 1u);
    answer(std::get<0>(asked()[0]) + 7, false); // no such key: ignored
    EXPECT_EQ(asked().size(), 1u);
    answer(std::get<0>(asked()[0]), true); // consumed: never typed
    ASSERT_EQ(asked().size(), 2u);
    EXPECT_EQ(std::get<1>(asked()[1]), bus_key_released);
    answer(std::get<0>(asked()[1]), false);
    ASSERT_EQ(asked().size(), 3u);
    answer(std::get<0>(asked()[2]), false);
    EXPECT_EQ(typed(*window), (std::vector<std::string>{"a", "c"}));

    // A bridge that cannot ask any more: keys are the window's again, in order.
    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().asks = false;
    }
    key("d");
    key("e");
    EXPECT_EQ(typed(*window), (std::vector<std::string>{"a", "c", "d", "e"}));
    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().asks = true;
    }
    // The listeners leave while a key waits: it and the next go through.
    key("f");
    ASSERT_EQ(asked().size(), 4u);
    host.keys_wanted(host.context, false);
    core->sync();
    answer(std::get<0>(asked()[3]), false);
    key("g");
    EXPECT_EQ(typed(*window), (std::vector<std::string>{"a", "c", "d", "e", "f", "g"}));
    EXPECT_EQ(asked().size(), 4u);
}

namespace {

// The bus going away, as the module tells of it: from its own thread.
void lose_the_bus() {
    bus_a11y_host host{};
    {
        std::lock_guard guard(stand_in().mutex);
        host = stand_in().host;
    }
    std::thread([&host] { host.bus_lost(host.context, bridge_of_stand_in()); }).join();
}

template <typename Value, typename Read> Value read(Read what) {
    std::lock_guard guard(stand_in().mutex);
    return what(stand_in());
}

} // namespace

// A fixed bus that went away is tried again, quietly, at growing intervals
// until it is back; then every window publishes all it shows once more.
TEST_F(CoreAccessibility, AFixedBusIsTriedAgainUntilItIsBack) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    auto window = std::make_shared<Window>();
    const SurfaceId id = open(window);
    present(id);
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 1; }));
    core->publish_accessible(id, two_nodes());
    core->sync();

    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().dead = {"unix:path=/run/test-a11y-bus"};
    }
    lose_the_bus();
    ASSERT_TRUE(eventually([] { return read<int>([](StandIn& s) { return s.stops; }) == 1; }));
    // Windows go on publishing; nothing reaches a bridge that is gone.
    core->publish_accessible(id, two_nodes());
    ASSERT_TRUE(eventually(
        [] { return read<std::size_t>([](StandIn& s) { return s.addresses.size(); }) >= 3; }));
    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().dead.clear();
    }
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 2; }));
    std::lock_guard guard(stand_in().mutex);
    EXPECT_EQ(stand_in().loads, 1);
    EXPECT_EQ(stand_in().published.size(), 1u);
    EXPECT_EQ(stand_in().addresses.back(), "unix:path=/run/test-a11y-bus");
    // Only the first start may say that it could not join.
    EXPECT_EQ(stand_in().quiet.front(), 0);
    EXPECT_EQ(std::count(stand_in().quiet.begin(), stand_in().quiet.end(), 1),
              static_cast<std::ptrdiff_t>(stand_in().quiet.size()) - 1);
}

// The display's bus set again: the same while it is served changes
// nothing; after the bus went away, the one it names is joined at once.
TEST_F(CoreAccessibility, TheDisplaysBusSetAgainIsJoined) {
    ScopedEnv no_bus("AT_SPI_BUS_ADDRESS", nullptr);
    start_core();
    auto window = std::make_shared<Window>();
    present(open(window));
    core->report([](DisplaySink& sink) { sink.accessibility_bus("unix:abstract=first"); });
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 1; }));
    core->report([](DisplaySink& sink) { sink.accessibility_bus("unix:abstract=first"); });
    core->sync();
    EXPECT_EQ(read<std::size_t>([](StandIn& s) { return s.addresses.size(); }), 1u);

    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().dead = {"unix:abstract=first"};
    }
    lose_the_bus();
    core->report([](DisplaySink& sink) { sink.accessibility_bus("unix:abstract=second"); });
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 2; }));
    std::lock_guard guard(stand_in().mutex);
    EXPECT_EQ(stand_in().addresses.back(), "unix:abstract=second");
    EXPECT_EQ(stand_in().stops, 1);
}

// A start waiting on a bus that does not answer holds up no shutdown: the
// start, once it returns, stops the bridge it got itself.
TEST_F(CoreAccessibility, TheEndDoesNotWaitForAStartUnderWay) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    {
        std::lock_guard guard(stand_in().mutex);
        stand_in().hold = true;
    }
    auto window = std::make_shared<Window>();
    present(open(window));
    ASSERT_TRUE(eventually([] { return read<int>([](StandIn& s) { return s.loads; }) == 1; }));
    std::atomic<bool> ended{false};
    std::thread release([&ended] {
        // Released only once the core has ended, or after long enough to
        // show that it waited.
        for (int i = 0; i < 500 && !ended.load(); ++i)
            std::this_thread::sleep_for(10ms);
        std::lock_guard guard(stand_in().mutex);
        stand_in().hold = false;
        stand_in().released.notify_all();
    });
    bool held_when_ended = false;
    core.reset();
    {
        std::lock_guard guard(stand_in().mutex);
        held_when_ended = stand_in().hold;
    }
    ended.store(true);
    release.join();
    EXPECT_TRUE(held_when_ended) << "the core's end waited for the bus";
    ASSERT_TRUE(eventually([] { return read<int>([](StandIn& s) { return s.stops; }) == 1; }));
    EXPECT_TRUE(window->received(B_ACCESSIBILITY_ON).empty());
}

// A new bridge knows of no keystroke listener until it says so: keys go
// straight to the window after the bus came back, and are asked about
// again once listeners are there.
TEST_F(CoreAccessibility, KeysAreTheWindowsUntilTheNewBridgeWantsThem) {
    ScopedEnv bus("AT_SPI_BUS_ADDRESS", "unix:path=/run/test-a11y-bus");
    start_core();
    auto window = std::make_shared<Window>();
    const SurfaceId id = open(window);
    present(id);
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 1; }));
    const auto key = [&](const std::string& text) {
        core->report([id, text](DisplaySink& sink) {
            sink.device_key(id, device(text), key_message(text, 0));
        });
        core->sync();
    };
    const auto host = [] { return read<bus_a11y_host>([](StandIn& s) { return s.host; }); };
    host().keys_wanted(host().context, true);
    key("a");
    ASSERT_EQ(asked().size(), 1u);
    // The ending bridge answers what it was asked, then says the bus is gone.
    host().key_answered(host().context, std::get<0>(asked()[0]), false);
    lose_the_bus();
    ASSERT_TRUE(eventually([&] { return window->received(B_ACCESSIBILITY_ON).size() == 2; }));
    key("b");
    EXPECT_EQ(typed(*window), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(asked().size(), 1u);
    host().keys_wanted(host().context, true);
    key("c");
    EXPECT_EQ(asked().size(), 2u);
}
