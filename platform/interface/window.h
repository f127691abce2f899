#pragma once

// A window: a looper whose loop thread starts at the first Show(), a tree of
// views drawn into the window's backing store, and a surface on the display.

#include "platform/app/display_backend.h"
#include "platform/app/looper.h"
#include "platform/support/geometry.h"

#include <memory>
#include <string>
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
    virtual void FrameMoved(BPoint newPosition);
    bool QuitRequested() override;
    void Quit() override;
    // The window draws nothing itself; its views do.
    virtual void Draw(BRect updateRect);

    BView* CurrentFocus() const { return focus_; }

    void DispatchMessage(BMessage* message, BHandler* target) override;

protected:
    // How the desktop groups and pictures the window; takes effect at the
    // first Show().
    void set_surface_identity(std::string window_class, SurfaceIcon icon);

    void after_dispatch() override;
    void loop_ended() override;

private:
    // Layer internals, called by views.
    friend class BView;
    void invalidate_rect(BRect window_rect);
    void set_focus(BView* view);
    // Drops references to a view that is going away.
    void forget_view(BView* view);

    // Whether input reaches a view: it and every parent accept it.
    static bool input_allowed(const BView* view);
    static void collect_tab_stops(BView* view, std::vector<BView*>* stops);

    void handle_mouse(BMessage* message);
    void handle_key(BMessage* message);
    void move_focus(bool forward);
    void redraw();
    void present(bool wait, int64 flush_serial);

    std::string title_;
    std::string window_class_;
    SurfaceIcon icon_;
    uint32 flags_ = 0;
    BRect frame_;
    std::vector<std::unique_ptr<BView>> children_;
    std::unique_ptr<BackingStore> backing_;
    std::shared_ptr<WindowPort> port_;
    uint64 surface_ = 0;
    bool has_surface_ = false;
    bool hidden_ = true;
    bool shown_once_ = false;
    BRect dirty_;                   // window coordinates; invalid when clean
    BView* focus_ = nullptr;        // not owned
    BView* mouse_target_ = nullptr; // view that took the last mouse down
};
