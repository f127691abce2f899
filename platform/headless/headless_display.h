// SPDX-License-Identifier: MIT
#pragma once

// A display with no screen, for tests: frames are presented into memory, and
// a test injects what a real display would deliver. It runs its own display
// thread, so windows see exactly the threading of a real display.
//
// The test API acts on the newest shown surface (the window shown last, so
// an open pop-up menu takes the input as it does on a real display).

#include "platform/app/display_backend.h"
#include "platform/support/rgb_color.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

enum class HeadlessKey {
    tab,
    shift_tab,
    space,
    enter,
    backspace,
    escape,
    left,
    right,
    up,
    down,
    home,
    end,
    menu,
    f10,
    shift_f10
};

class HeadlessDisplay : public DisplayBackend {
public:
    HeadlessDisplay();
    ~HeadlessDisplay() override;

    // Each test process is a display session of its own.

    SurfaceId open_surface(const SurfaceSpec& layout, std::weak_ptr<DisplayClient> client) override;
    void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void set_visible(SurfaceId surface, bool visible) override;
    void move_surface(SurfaceId surface, BPoint left_top) override;
    void raise(SurfaceId surface) override;
    void close_surface(SurfaceId surface) override;
    void write_clipboard(ClipboardName name, ClipboardContent content,
                         std::function<void(bool held)> held) override;
    void read_clipboard(ClipboardName name, std::function<void(ClipboardContent)> done) override;
    void start_drag(SurfaceId surface, ClipboardContent content) override;
    void pick_screen_colour(SurfaceId surface) override;
    BPoint screen_size() const override { return BPoint(1280, 800); }

    // Injected input, in window coordinates.
    void mouse_down(BPoint where);
    void mouse_move(BPoint where);
    void mouse_up(BPoint where);
    void click(BPoint where);
    // A press and release of the secondary button.
    void right_click(BPoint where);
    void key(HeadlessKey key);
    void type_text(const std::string& text);
    // Ctrl with a letter, and Shift when shift is set.
    void control_key(char letter, bool shift = false);
    // Drops are built as the real display builds them (DropParts): a text
    // that is a list of file URIs arrives as files. where is the drop point.
    void drop_text(const std::string& text, BPoint where = BPoint(0, 0));
    void drop_files(const std::vector<std::string>& paths, BPoint where = BPoint(0, 0));
    void drop_colour(rgb_color colour, BPoint where = BPoint(0, 0));
    // What another program put on a clipboard, or took from ours.
    void set_clipboard(ClipboardName name, ClipboardContent content);
    ClipboardContent clipboard(ClipboardName name) const;
    // How many times a clipboard has been read (asked of its holder).
    int64 clipboard_reads() const;
    // Every drag a window started while its press was held, oldest first.
    std::vector<ClipboardContent> drags() const;
    // A screen pick under way (pick_screen_colour) ends as the user ends it:
    // a click on a pixel of that colour, or a cancel. refuse_picks(true)
    // makes the next picks fail as a refused pointer grab does.
    bool picking() const;
    void pick_at(rgb_color colour);
    void cancel_pick();
    void refuse_picks(bool refuse);
    // The newest shown surface is a pop-up.
    bool popup() const;
    // The title of the surface the newest shown one is a modal dialog of;
    // empty when it is none.
    std::string modal_owner_title() const;
    // From now on the test API acts on the shown surface with that title
    // instead of the newest (input, pixels, settle); empty: the newest again.
    void aim_at(const std::string& title);
    // The user moved the window to a new left-top on screen.
    void move_window(BPoint left_top);
    void close_window();

    // Waits until everything injected so far has been handled and the
    // resulting frame presented. false after the timeout or with no window.
    bool settle(std::chrono::milliseconds timeout = std::chrono::seconds(10));

    // The newest presented frame of the newest surface.
    rgb_color pixel(int x, int y) const; // alpha 255; (0,0,0,0) outside
    bool write_png(const std::string& path) const;
    DisplayFrame frame() const;

    bool has_surface() const;
    int32 surface_count() const;
    std::string title() const;
    BPoint position() const;
    bool visible() const;
    int32 raise_count() const;
    int64 presented_count() const;

private:
    struct Surface {
        SurfaceSpec layout;
        std::weak_ptr<DisplayClient> client;
        std::shared_ptr<const DisplayFrame> frame;
        bool visible = false;
        int32 raised = 0;
        int64 presented_serial = 0;
    };

    // Runs on the display thread.
    void run();
    void post(std::function<void()> command);
    // Delivers to the newest surface's window from the display thread.
    void deliver(BMessage message);
    void deliver_to(SurfaceId surface, BMessage message);
    void end_pick(BMessage answer);
    Surface* newest();
    const Surface* newest() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable presented_;
    std::deque<std::function<void()>> commands_;
    bool stopping_ = false;
    std::map<SurfaceId, Surface> surfaces_;
    std::map<ClipboardName, ClipboardContent> clipboards_;
    std::vector<ClipboardContent> drags_;
    int64 clipboard_reads_ = 0;
    bool button_held_ = false; // display thread only
    SurfaceId next_id_ = 1;
    std::optional<SurfaceId> picking_; // the surface a pick under way answers
    bool refuse_picks_ = false;
    std::string aimed_title_;
    int64 next_serial_ = 1;
    int64 presented_count_ = 0;
    std::thread thread_;
};

// The process's display, which must be the headless one (tests link it).
HeadlessDisplay& headless_display();
