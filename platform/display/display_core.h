// SPDX-License-Identifier: MIT
#pragma once

// DisplayBackend, written once over a DisplayDriver. The core owns the
// display thread: requests from other threads are queued and wake it through
// a pipe; it runs them, lets the driver read its events, and waits in poll()
// on the pipe and the driver's descriptor until the earliest deadline on its
// list, with no timeout while idle. It keeps what is the same on every
// display: which surfaces exist and which window each belongs to, what is
// shown, held, focused, grabbed and picking, the clipboard reads waiting,
// and how a drop becomes a message.
//
// The display is opened at the first call that needs it (init_status(),
// scale(), a request), so that a start which only hands its files over
// never touches it. That call connects on its own thread, which would
// otherwise only wait; the display thread starts once the display is open.
//
// A screen reader: once the first frame is out and a bus is known
// (AT_SPI_BUS_ADDRESS, else what the driver reports), the D-Bus module is
// loaded and its bridge started off the display thread; once the bridge
// says a client reads it, windows are told (B_ACCESSIBILITY_ON), their
// states go to the bridge, and its requests come back to them as messages. Without a bus none of it
// is loaded. When the bus goes away the core joins it again once it is back: at once when the
// display reports a bus (the root window's property set again), else after
// a wait that doubles up to a bound, and the windows publish all they show.

#include "platform/app/display_backend.h"
#include "platform/bus/bus_module.h"
#include "platform/display/deadlines.h"
#include "platform/display/display_driver.h"
#include "platform/display/quit_signals.h"
#include "platform/support/wake_fd.h"

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

class DisplayCore : public DisplayBackend, protected DisplaySink {
public:
    explicit DisplayCore(std::unique_ptr<DisplayDriver> driver);
    ~DisplayCore() override;
    DisplayCore(const DisplayCore&) = delete;
    DisplayCore& operator=(const DisplayCore&) = delete;

    status_t init_status() override;
    int32 scale() override;
    BPoint screen_size() override;

    SurfaceId open_surface(const SurfaceLayout& layout,
                           std::weak_ptr<DisplayClient> client) override;
    void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void set_visible(SurfaceId surface, bool visible) override;
    void move_surface(SurfaceId surface, BPoint left_top) override;
    void raise(SurfaceId surface) override;
    void close_surface(SurfaceId surface) override;
    void write_clipboard(ClipboardName name, ClipboardContent content,
                         std::function<void(bool held)> held) override;
    void read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) override;
    void watch_clipboard_loss(ClipboardName name, std::function<void()> lost) override;
    void start_drag(SurfaceId surface, ClipboardContent content) override;
    void pick_screen_colour(SurfaceId surface) override;
    void publish_accessible(SurfaceId surface, AccessibleWindow window) override;
    void update_accessible(SurfaceId surface, AccessibleWindow changed) override;
    void announce(const std::string& text) override;
    void accessible_request_taken(SurfaceId surface) override;

    // A screen reader's requests waiting for one window, at most: more are
    // refused, so that a flood costs the window no more than a user's input.
    static constexpr int accessible_requests_waiting_at_most = 16;

    // How the D-Bus module is reached (default: bus_module_instance()); a
    // test gives a stand-in. Before the first frame.
    void set_bus_module_loader(std::function<const bus_module*()> loader);

protected:
    DisplayDriver& driver() { return *driver_; }
    // For a backend that feeds its driver's events itself (the headless
    // test display): work run on the display thread, in order with the
    // requests, with the sink the driver reports to.
    void run_on_display_thread(std::function<void(DisplaySink&)> work);
    // A message of the backend's own (a test's flush request) to a surface's
    // window, on the display thread.
    void deliver_to(SurfaceId surface, BMessage message);
    // Ends the display thread; a backend whose driver it holds calls it
    // before its own members go.
    void shut_down();

private:
    // A queued request. live is false when it cannot reach the display (never
    // opened, lost, shutting down): it is dropped, but a frame's presented()
    // still runs and a new window still hears that it must close.
    using Command = std::function<void(bool live)>;

    struct Surface {
        std::weak_ptr<DisplayClient> client;
        bool popup = false;
        bool shown = false;   // a pop-up on screen
        bool grabbed = false; // the pop-up holds the pointer and keyboard
        bool focused = false;
        bool destroyed = false; // by another client, or the display lost
        int32 buttons = 0;      // held in it
    };

    // Any thread.
    // Connects on the calling thread, then starts the display thread.
    void open();
    void post(Command command);

    // The display thread.
    void run();
    void loop();
    void wait_for_work();
    Surface* live_surface(SurfaceId id);
    void deliver(Surface& surface, BMessage message);
    void ask_all_to_close();
    void show_popup(SurfaceId id, Surface& surface);
    void hide_popup(SurfaceId id, Surface& surface);
    void release_grab(Surface& surface);
    // A pop-up gone, the newest one still shown takes the pointer and
    // keyboard back.
    void grab_newest_popup();
    void answer_clipboard_reads(ClipboardName name, const ClipboardContent& content);
    void fail_clipboard_reads();

    // DisplaySink, on the display thread.
    void pointer(SurfaceId surface, PointerEvent event) override;
    void key_pressed(SurfaceId surface, BMessage key) override;
    void device_key(SurfaceId surface, DeviceKey key, std::optional<BMessage> typed) override;
    void focus(SurfaceId surface, bool focused) override;
    void moved(SurfaceId surface, BPoint left_top) override;
    void placed(SurfaceId surface, BPoint left_top) override;
    void close_asked(SurfaceId surface) override;
    void destroyed(SurfaceId surface) override;
    void dropped(SurfaceId surface, DisplayDrop drop) override;
    void pick_ended(status_t status, rgb_color colour, const std::string& reason) override;
    void pick_resting(rgb_color colour) override;
    void clipboard_arrived(ClipboardName name, ClipboardRead read) override;
    void clipboard_lost(ClipboardName name) override;
    void connection_lost() override;
    // Any thread.
    void post_to_display_thread(std::function<void()> work) override;
    void accessibility_bus(const std::string& address) override;

    // What the module's threads reach the core through. A start under way
    // keeps it after the core is gone (core is null from shut_down() on),
    // so that the core never waits for a bus to answer.
    struct AccessibilityLink {
        std::mutex mutex;
        DisplayCore* core = nullptr;
        std::string application_name;
        bus_a11y_host host{};
    };
    // Due when the bus is to be tried again, on the display thread's list.
    class RejoinTimer : public DeadlineSource {
    public:
        explicit RejoinTimer(DisplayCore& core) : core_(core) {}
        void set(DeadlineClock::time_point due) { due_ = due; }
        void cancel() { due_.reset(); }
        std::optional<DeadlineClock::time_point> next_deadline() const override { return due_; }
        void on_deadline(DeadlineClock::time_point now) override;

    private:
        DisplayCore& core_;
        std::optional<DeadlineClock::time_point> due_;
    };

    // The screen reader's bridge (display_core_accessible.cpp), on the
    // display thread.
    void frame_presented();
    void start_accessibility_when_due();
    void accessibility_started(const bus_module* module, bus_a11y_bridge* bridge,
                               const std::string& address);
    void accessibility_lost(bus_a11y_bridge* bridge);
    // Stops the bridge served (the bus went away or moved).
    void drop_bridge();
    void rejoin_later();
    void stop_accessibility();
    // The host's callbacks, on one of the module's threads; the context is
    // the link.
    static int accessible_request(void* context, std::uint64_t surface, std::uint32_t node,
                                  std::uint32_t request, const char* text);
    static void accessibility_bus_lost(void* context, bus_a11y_bridge* bridge);
    static void accessibility_wanted(void* context, bus_a11y_bridge* bridge);
    // A client reads the bridge: every window is told to publish.
    void windows_wanted();
    // The surface has published since windows_wanted(), or is gone.
    void surface_caught_up(SurfaceId surface);
    int take_accessible_request(std::uint64_t surface, std::uint32_t node, std::uint32_t request,
                                const char* text);
    // One request of the reader's no longer waits for the surface's window.
    void accessible_request_done(SurfaceId surface);
    // Keys and the reader's keystroke listeners (display_core_keys.cpp).
    static void keys_wanted(void* context, bool wanted);
    static void key_answered(void* context, std::uint64_t serial, bool consumed);
    void ask_about_next_key();
    void deliver_first_key(bool consumed);

    std::unique_ptr<DisplayDriver> driver_;
    std::function<const bus_module*()> load_bus_module_;

    std::once_flag opened_;
    status_t status_ = B_NO_INIT;
    BPoint screen_size_;
    std::thread thread_;
    WakeFd wake_;
    // After wake_, so that it lets the signals go before wake_ closes.
    QuitSignals quit_signals_;

    std::mutex mutex_;
    std::deque<Command> commands_;
    // Every open surface's window, so a lost display can close them all.
    std::map<SurfaceId, std::weak_ptr<DisplayClient>> clients_;
    SurfaceId next_id_ = 1;
    bool stopping_ = false;
    bool lost_ = false;

    // Display thread only.
    Deadlines deadlines_;
    std::map<SurfaceId, Surface> surfaces_;
    std::optional<SurfaceId> picking_; // the surface a pick under way answers
    // Reads waiting for each clipboard: all answered by its next result.
    std::map<ClipboardName, std::vector<std::function<void(ClipboardContent)>>> clipboard_reads_;
    bool close_pending_ = false; // a quit signal came before any window existed
    // Told once when another program takes the clipboard, or the display goes.
    std::map<ClipboardName, std::vector<std::function<void()>>> clipboard_loss_watchers_;
    std::string accessibility_bus_; // empty: no screen reader known
    bool bus_from_environment_ = false;
    bool first_frame_out_ = false;
    bool accessibility_starting_ = false; // a start is under way off the display thread
    bool accessibility_ended_ = false;    // shut down, or no module: nothing starts
    bool rejoining_ = false;              // the bus went away: a failed start is tried again
    std::chrono::milliseconds rejoin_wait_{0};
    RejoinTimer rejoin_timer_{*this};
    const bus_module* bus_module_ = nullptr;
    bus_a11y_bridge* bridge_ = nullptr;
    // Whether the bridge served has a client: only then do windows publish.
    // A bridge may say so before the core has taken it from its start.
    bool bridge_wanted_ = false;
    bus_a11y_bridge* wanted_early_ = nullptr;
    // The windows told to publish that have not yet: once none is left the
    // bridge answers the calls it holds.
    std::set<SurfaceId> catching_up_;
    std::shared_ptr<AccessibilityLink> link_ = std::make_shared<AccessibilityLink>();

    // Keys waiting for the keystroke listeners' word, oldest first; the
    // first has been asked about when key_asked_ is set. Display thread.
    struct WaitingKey {
        SurfaceId surface;
        DeviceKey key;
        std::optional<BMessage> typed;
    };
    std::deque<WaitingKey> waiting_keys_;
    bool keys_wanted_ = false;
    bool key_asked_ = false;
    std::uint64_t key_serial_ = 0;

    // The reader's requests handed to each window and not yet taken by it.
    std::mutex accessible_waiting_mutex_;
    std::map<SurfaceId, int> accessible_waiting_;
};
