// SPDX-License-Identifier: MIT
#pragma once

#include "colour/rgb_color.h"
#include "platform/app/messenger.h"
#include "platform/interface/window.h"
#include "store/copy_formats_file.h"
#include "store/recent_colours.h"

#include <optional>
#include <string>

class BBox;
class BButton;
class BCheckBox;
class BColorControl;
class BStringView;
class SaveNotice;

// Message codes the window's controls send.
inline constexpr uint32 MSG_COLOUR_PICKED = four_cc("BCCM");
inline constexpr uint32 MSG_SAVE = four_cc("SABU");
inline constexpr uint32 MSG_NAME_OPTION = four_cc("TEBU");
inline constexpr uint32 MSG_HEX_OPTION = four_cc("HEBU");
inline constexpr uint32 MSG_DEZ_OPTION = four_cc("DEBU");

// The one window: a caption band showing the current colour and its
// notations, the colour cells, three naming options and "Save Color".
// The views belong to the window's view tree.
//
// Every change of the colour lands in show_colour() (window_colouring.cpp):
// a pick in the cells, from the screen or in the recent colours, a drop or
// a paste of text, a colour or a file, and the start's remembered colour.
// It sets currentColor and redraws what follows it. What the user took out
// of the window or brought into it also passes remember(), which keeps the
// recent colours (window_recent.cpp).
//
// Where the rest is:
//   huemar_window.cpp       the views, moving and closing the window
//   window_dispatch.cpp     every message to its member, the context menu
//   window_clipboard.cpp    copy, paste, drops in and the drag out
//   window_screen_pick.cpp  the colour picked from the screen
//   save_color.cpp          saving, telling the user of it, and what a
//                           screen reader hears
class HuemarWindow : public BWindow {
public:
    explicit HuemarWindow(BRect frame);

    void Draw(BRect update_rect) override;
    virtual void DrawGenground(rgb_color c);
    virtual void DrawBackground(rgb_color c);
    virtual void SaveColor();

    void MessageReceived(BMessage* message) override;
    void DispatchMessage(BMessage* message, BHandler* target) override;
    void FrameMoved(BPoint new_position) override;
    bool QuitRequested() override;

    rgb_color CurrentColor() const { return currentColor; }
    // The save notice, for reading what it says. Pre: locked.
    const SaveNotice* Notice() const { return notice_; }

private:
    // How far a new colour reaches.
    enum class Arrival {
        // Picked in the window: the cells, the caption band and the name
        // option follow; the panel keeps its tint.
        picked,
        // From outside, or at the start: the panel is tinted with it too.
        brought_in,
    };
    // The one place the window's colour changes (window_colouring.cpp).
    void show_colour(rgb_color colour, Arrival arrival);

    // Opened on a right click or the Menu key (window_dispatch.cpp).
    void open_context_menu(const BMessage* message);

    // The clipboard, drops and drags (window_clipboard.cpp). Each take_ is
    // true when it took a colour.
    void copy_colour(const std::string& text);
    void copy_line(const std::string& text);
    bool take_dropped_text(const BMessage* message);
    bool take_dropped_file(const BMessage* message);
    bool take_dropped_colour(const BMessage* message);
    void follow_caption_drag(const BMessage* message);

    // The screen pick's answer and its loupe (window_screen_pick.cpp).
    void take_screen_pick(const BMessage* message);
    void say_resting_colour(const BMessage* message);

    // The outcome of a save, told to the user (save_color.cpp).
    void show_save_notice(const std::string& file);
    void notice_expired(const BMessage* message);
    void show_save_failure(const std::string& reason);
    // The recent colours as a palette file beside the colour files.
    void save_palette();
    // Tells a screen reader what the user cannot see happen (save_color.cpp).
    void say(const std::string& text);
    void spoken_expired(const BMessage* message);
    void say_in_notice(const BMessage* message);
    void close_save_failure();
    // The folder the next save goes to, in the file manager.
    void show_saved_colours();

    // The recent colours and the user's copy formats (window_recent.cpp),
    // found when first needed: the start reads neither file.
    RecentColours& recent();
    CopyFormatsFile& copy_formats();
    // A colour the user took out of the window or brought into it.
    void remember(rgb_color colour);
    // A recent colour chosen: taken as a colour picked in the cells is.
    void take_recent(const BMessage* message);

    BBox* backview = nullptr;
    rgb_color currentColor{}; // written by show_colour() alone
    BBox* askView = nullptr;
    BStringView* askCol = nullptr;
    BColorControl* bcc_box = nullptr;
    BButton* SBut = nullptr;
    BCheckBox* hBut = nullptr;
    BCheckBox* dBut = nullptr;
    BCheckBox* tBut = nullptr;
    SaveNotice* notice_ = nullptr;
    int64 notice_serial_ = 0; // of the notice showing, for its timer
    int64 spoken_serial_ = 0; // of the newest thing said
    std::string last_saved_;  // the path of the newest saved file
    // The failed save's alert while it is open, and what it says: at most
    // one is open.
    BMessenger alert_;
    std::string alert_reason_;

    // Where the primary button went down on the caption band, while it is
    // held and no drag has started from it.
    std::optional<BPoint> caption_press_;

    std::optional<RecentColours> recent_;
    std::optional<CopyFormatsFile> copy_formats_;
};
