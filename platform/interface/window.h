// SPDX-License-Identifier: MIT
#pragma once

// A window: a looper whose loop thread starts at the first Show(), a tree of
// views drawn into the window's backing store, and a surface on the display.

#include "platform/app/display_backend.h"
#include "platform/app/looper.h"
#include "platform/app/message.h"
#include "platform/interface/accessible_tree.h"
#include "platform/support/geometry.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class BView;
class WindowPort;
class BackingStore;

enum window_type { B_TITLED_WINDOW = 1 };

inline constexpr uint32 B_NOT_RESIZABLE = 0x02;
inline constexpr uint32 B_NOT_ZOOMABLE = 0x40;
inline constexpr uint32 B_CURRENT_WORKSPACE = 0;

class BWindow : public BLooper {
public:
    BWindow(BRect frame, const char* title, window_type type, uint32 flags,
            uint32 workspace = B_CURRENT_WORKSPACE);
    ~BWindow() override;

    BRect Bounds() const; // (0, 0, width, height)
    BRect Frame() const;  // on screen
    const char* Title() const { return title_.c_str(); }
    uint32 Flags() const { return flags_; }

    // Takes ownership of the view.
    void AddChild(BView* view);
    BView* ChildAt(int32 index) const;
    int32 CountChildren() const;

    // The first Show() starts the window's thread; when none can be made
    // the window stays hidden and has not started (Thread() < 0).
    void Show();
    void Hide();
    bool IsHidden() const { return hidden_; }
    // Asks the display to bring the window to the front.
    void Activate(bool active = true);

    // Redraws the dirty views and waits until the frame is on screen; before
    // the first Show() it only draws.
    void Sync();
    // Redraws and hands the frame over without waiting.
    void Flush();

    void MessageReceived(BMessage* message) override;
    // After every move of the window; not when the display itself put a new
    // window elsewhere than asked, on a monitor that shows it.
    virtual void FrameMoved(BPoint newPosition);
    virtual void WindowActivated(bool active);
    bool QuitRequested() override;
    void Quit() override;
    // The window draws nothing itself; its views do.
    virtual void Draw(BRect updateRect);

    BView* CurrentFocus() const { return focus_; }

    // The order Tab goes through the views' tab stops: those in each listed
    // view (itself and its children) in list order, then the rest in the
    // order of the view tree. Not owned; a view that goes leaves the order.
    void SetTabOrder(std::vector<BView*> views);

    // Ctrl with a letter key (and Shift too when modifiers holds
    // B_SHIFT_KEY) posts a copy of the message to the window, whatever has
    // the focus. A Ctrl key with no shortcut does nothing. Takes ownership.
    void AddShortcut(uint32 key, uint32 modifiers, BMessage* message);

    // Lets the user pick a colour anywhere on the screen; the answer comes
    // to MessageReceived as B_SCREEN_PICKED (DisplayBackend::pick_screen_colour).
    // Before the first Show() it is refused at once.
    void pick_screen_colour();

    // A point of the window on the screen, in screen pixels.
    BPoint ConvertToScreen(BPoint point) const;
    // The window's pixels per unit.
    int32 scale() const { return scale_; }

    void DispatchMessage(BMessage* message, BHandler* target) override;

protected:
    // The surface is a pop-up menu's (see SurfaceLayout::popup); before Show().
    void set_popup_surface() { popup_ = true; }
    // A screen reader is told the window is an alert.
    void set_alert_window() { alert_ = true; }
    // Makes this window a dialog of owner, centred over it and kept above
    // it; the owner goes on taking input. Before Show(); pre: owner is shown
    // and locked.
    void set_dialog_of(BWindow* owner);

    // The window's surface on the display; valid from the first Show().
    SurfaceId surface_id() const { return surface_; }

    // How the desktop groups and pictures the window; takes effect at the
    // first Show().
    void set_surface_identity(std::string window_class, std::vector<SurfaceIcon> icons);

    void after_dispatch() override;
    void loop_ended() override;

private:
    // Layer internals, called by views.
    friend class BView;
    void invalidate_rect(BRect window_rect);
    // What the view shows a screen reader may have changed.
    void accessible_view_changed(BView* view);
    void set_focus(BView* view);
    void start_drag(const BMessage& message);
    // Drops references to a view that is going away.
    void forget_view(BView* view);

    // Whether input reaches a view: it and every parent accept it.
    static bool input_allowed(const BView* view);
    static void collect_tab_stops(BView* view, std::vector<BView*>* stops);
    std::vector<BView*> tab_stops() const;

    void handle_mouse(BMessage* message);
    void handle_key(BMessage* message);
    // true when the key was a Ctrl key (a shortcut or not).
    bool handle_shortcut(const char* bytes, int32 modifiers);
    void move_focus(bool forward);
    // A screen reader's part (window_accessible.cpp): its request carried out
    // as the user's own input, and the window's state handed to the display
    // after a frame, a move or an activation, when it changed.
    void handle_accessible_request(const BMessage& message);
    void publish_accessible_if_changed();
    std::string key_binding_for(uint32 what) const;
    void redraw();
    void present(bool wait, int64 flush_serial);

    std::string title_;
    std::string window_class_;
    std::vector<SurfaceIcon> icons_;
    uint32 flags_ = 0;
    BRect frame_;
    int32 scale_ = 1; // backing-store pixels per unit
    std::vector<std::unique_ptr<BView>> children_;
    std::unique_ptr<BackingStore> backing_;
    std::shared_ptr<WindowPort> port_;
    uint64 surface_ = 0;
    bool has_surface_ = false;
    bool hidden_ = true;
    bool shown_once_ = false;
    bool popup_ = false;
    bool alert_ = false;
    SurfaceId dialog_of_ = 0;
    BRect dirty_;                   // window coordinates; invalid when clean
    BView* focus_ = nullptr;        // not owned
    BView* mouse_target_ = nullptr; // view that took the last mouse down
    std::vector<BView*> tab_order_; // not owned
    struct Shortcut {
        char key; // lower case
        bool shift;
        BMessage message;
    };
    std::vector<Shortcut> shortcuts_;
    bool active_ = false;     // has the keyboard focus
    bool accessible_ = false; // a screen reader listens
    std::unique_ptr<AccessibleIds> accessible_ids_;
    // What it was shown last, each view's place in it and what it was built
    // for; then the views changed since, and whether a view came or went.
    std::unique_ptr<AccessibleWindow> published_;
    AccessibleViewBlocks published_blocks_;
    AccessibleWindowFrame published_frame_;
    std::size_t published_shortcuts_ = 0;
    std::unordered_set<BView*> accessible_changed_;
    bool accessible_views_changed_ = false;
};
