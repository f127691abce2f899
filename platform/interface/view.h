// SPDX-License-Identifier: MIT
#pragma once

// A rectangle of a window that draws itself and takes input. Views form a
// tree owned by their parents. Pre for every call: the window, if any, is
// locked (or not yet shown).

#include "platform/app/handler.h"
#include "platform/interface/accessible_description.h"
#include "platform/interface/font.h"
#include "platform/support/geometry.h"
#include "platform/support/rgb_color.h"
#include "platform/support/support.h"

#include <memory>
#include <vector>

class BMessage;
class BWindow;
class ViewPainter;

// Resizing modes.
inline constexpr uint32 B_FOLLOW_ALL = 0x1234;
inline constexpr uint32 B_FOLLOW_LEFT_TOP = 0x0101;
// View flags.
inline constexpr uint32 B_WILL_DRAW = 0x20000000;
inline constexpr uint32 B_NAVIGABLE = 0x02000000;

// Mouse transits for MouseMoved.
enum { B_ENTERED_VIEW = 0, B_INSIDE_VIEW, B_EXITED_VIEW, B_OUTSIDE_VIEW };

enum class alignment_hint { left, right, center };

class BView : public BHandler {
public:
    BView(BRect frame, const char* name, uint32 resizingMode, uint32 flags);
    ~BView() override;

    // Takes ownership of the view.
    void AddChild(BView* view);
    BView* ChildAt(int32 index) const;
    int32 CountChildren() const;
    BView* Parent() const { return parent_; }
    BWindow* Window() const { return window_; }

    BRect Frame() const { return frame_; } // in the parent's coordinates
    BRect Bounds() const;                  // (0, 0, width, height)
    // Keeps the left-top corner.
    void ResizeTo(float width, float height);
    uint32 ResizingMode() const { return resizing_mode_; }
    uint32 Flags() const { return flags_; }

    // Colours are kept and reported exactly as set, alpha included; they are
    // drawn opaque.
    void SetViewColor(rgb_color colour);
    rgb_color ViewColor() const { return view_color_; }
    void SetLowColor(rgb_color colour);
    rgb_color LowColor() const { return low_color_; }
    void SetHighColor(rgb_color colour);
    rgb_color HighColor() const { return high_color_; }

    void SetFont(const BFont* font, uint32 mask = B_FONT_ALL);
    void GetFont(BFont* font) const;
    void SetFontSize(float size);

    // Marks the view for redrawing before the window's next frame.
    void Invalidate();
    void Invalidate(BRect rect);

    // Hooks. Draw is called by the window only, clipped to the view, after
    // the view colour has been filled in.
    virtual void Draw(BRect updateRect);
    virtual void MouseDown(BPoint where);
    virtual void MouseUp(BPoint where);
    virtual void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage);
    virtual void KeyDown(const char* bytes, int32 numBytes);
    virtual void MakeFocus(bool focus = true);
    bool IsFocus() const;

    // Default: pass to the parent, the top view's to its window.
    void MessageReceived(BMessage* message) override;

    // What a screen reader is shown of the view. Default: nothing of its
    // own (a plain panel); its children still show.
    virtual AccessibleDescription describe_accessible() const;

    // Drags the message's data out of the window, from the mouse press that
    // is still held, toward other programs: "text/plain" (B_MIME_TYPE) as
    // text, "RGBColor" (B_RGB_COLOR_TYPE) as a colour. dragRect is what is
    // dragged, in the view's coordinates; the display draws no outline of it.
    void DragMessage(const BMessage* message, BRect dragRect);

    // Drawing, in the view's coordinates, with the high colour; only valid
    // inside Draw().
    void FillRect(BRect rect);
    void StrokeRect(BRect rect);
    void StrokeLine(BPoint start, BPoint end);
    void DrawString(const char* text, BPoint baseline);
    float StringWidth(const char* text) const;

    BPoint ConvertToParent(BPoint point) const;
    BRect ConvertToParent(BRect rect) const;
    BPoint ConvertToWindow(BPoint point) const;
    BRect ConvertToWindow(BRect rect) const;
    BPoint ConvertFromWindow(BPoint point) const;

protected:
    // Drawing with a given colour, leaving the view's colours alone; only
    // inside Draw(). Text is vertically centred in rect.
    void draw_label(const char* text, BRect rect, alignment_hint alignment, rgb_color colour);
    // The row draw_label() puts the baseline of text centred in rect on.
    float label_baseline(BRect rect) const;
    void fill_with(BRect rect, rgb_color colour);
    void stroke_with(BRect rect, rgb_color colour);
    void line_with(BPoint start, BPoint end, rgb_color colour);
    // The view colour darkened (factor < 1) or lightened (factor > 1), opaque.
    rgb_color shade(float factor) const;
    rgb_color disabled_text_color() const;

    // Font ascent and descent for the current font, in pixels.
    void font_metrics(float* ascent, float* descent) const;

private:
    // Layer internals for the window's input dispatch, focus navigation and
    // drawing; kinds of views override the two hooks.
    friend class BWindow;
    // Whether input reaches the view; false drops it in the window's dispatch.
    virtual bool accepts_input() const { return true; }
    // Whether a secondary-button press is the view's; otherwise it asks the
    // window for its context menu (B_CONTEXT_CLICK).
    virtual bool takes_secondary_click() const { return false; }
    // Whether the pointer passes through the view to what lies beneath it,
    // as through a view that is only there to be read.
    virtual bool lets_pointer_through() const { return false; }
    // Whether Tab stops here: B_NAVIGABLE views, and the kinds of views that
    // are always keyboard targets on a desktop (enabled controls, fields).
    virtual bool is_tab_stop() const;
    // The deepest view at a point in this view's coordinates, or nullptr.
    BView* view_at(BPoint point);
    void draw_tree(ViewPainter& painter, BRect window_clip);
    void attach_to(BWindow* window);

    BRect frame_;
    uint32 resizing_mode_ = 0;
    uint32 flags_ = 0;
    BView* parent_ = nullptr;
    BWindow* window_ = nullptr;
    std::vector<std::unique_ptr<BView>> children_;
    rgb_color view_color_{255, 255, 255, 255};
    rgb_color low_color_{255, 255, 255, 255};
    rgb_color high_color_{0, 0, 0, 255};
    BFont font_;
    ViewPainter* painter_ = nullptr; // set only while Draw() runs
};
