// SPDX-License-Identifier: MIT
#include "platform/x11/pick/screen_picker.h"

#include "platform/app/app_defs.h"
#include "platform/x11/keyboard/key_bytes.h"
#include "platform/x11/keyboard/x11_keyboard.h"
#include "platform/x11/pick/loupe_image.h"
#include "platform/x11/pick/loupe_placement.h"

#include <algorithm>
#include <cstring>

namespace {

// The core cursor font's crosshair and its mask (X11/cursorfont.h: 34).
constexpr uint16_t crosshair_glyph = 34;
// The loupe's distance from the pixels it shows, in logical units.
constexpr int loupe_gap = 16;
// Shift with an arrow key moves the pointer this far.
constexpr int long_step = 10;

std::string refusal(uint8_t status, const char* what) {
    switch (status) {
    case XCB_GRAB_STATUS_ALREADY_GRABBED:
        return std::string("the ") + what + " is held by another program";
    case XCB_GRAB_STATUS_FROZEN:
        return std::string("the ") + what + " is frozen by another program";
    case XCB_GRAB_STATUS_NOT_VIEWABLE:
        return "the screen cannot be shown to us";
    default:
        return std::string("the display refused us the ") + what;
    }
}

// A pixel of an image as read: 0x??RRGGBB in the server's byte order.
uint32_t word_at(const uint8_t* data, bool msb_first) {
    uint32_t pixel = 0;
    // i counts from the most significant byte, shifted by 24, down to the least, shifted by 0.
    // Sent least significant first, the bytes 00 88 FF 00 are taken from index 3 down and give
    // 0xFF8800.
    for (int i = 0; i < 4; ++i)
        pixel |= uint32_t{data[msb_first ? i : 3 - i]} << (8 * (3 - i));
    return pixel & 0xFFFFFF;
}

// The rectangle read, or nothing (all off the screen) when it could not be.
ScreenPixels decoded(const std::optional<XcbPort::Image>& image, int left, int top, int width,
                     int height) {
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // At 32 bits a pixel, rows carry no padding in X images, so count * 4 bytes hold the whole
    // rectangle. The size test is what lets the loop below step through them without a check of
    // its own.
    if (!image || image->depth < 24 || image->bits_per_pixel != 32 ||
        image->bytes.size() < count * 4)
        return {};
    ScreenPixels pixels{left, top, width, height, std::vector<uint32_t>(count)};
    const auto* data = reinterpret_cast<const uint8_t*>(image->bytes.data());
    for (std::size_t i = 0; i < count; ++i)
        pixels.pixels[i] = word_at(data + i * 4, image->msb_first);
    return pixels;
}

// What a key does during a pick.
enum class PickKey { none, cancel, pick, move };

// dx and dy are in screen pixels and are read only when action is move.
struct KeyMeaning {
    PickKey action = PickKey::none;
    int dx = 0;
    int dy = 0;
};

KeyMeaning pick_key(const BMessage& key) {
    if (is_escape(key))
        return {PickKey::cancel};
    const char* bytes = nullptr;
    // Only a key of exactly one byte can mean something here. The empty string is ruled out first,
    // so bytes[1] is not read past its terminator.
    if (key.FindString("bytes", &bytes) != B_OK || bytes[0] == '\0' || bytes[1] != '\0')
        return {};
    int32 modifiers = 0;
    key.FindInt32("modifiers", &modifiers);
    const int step = (modifiers & B_SHIFT_KEY) != 0 ? long_step : 1;
    switch (bytes[0]) {
    case B_ENTER:
    case B_SPACE:
        return {PickKey::pick};
    case B_LEFT_ARROW:
        return {PickKey::move, -step, 0};
    case B_RIGHT_ARROW:
        return {PickKey::move, step, 0};
    case B_UP_ARROW:
        return {PickKey::move, 0, -step};
    case B_DOWN_ARROW:
        return {PickKey::move, 0, step};
    default:
        return {};
    }
}

} // namespace

ScreenPicker::ScreenPicker(XcbPort& port, xcb_window_t root, X11Keyboard* keyboard,
                           LoupeScreen screen)
    : port_(port), root_(root), keyboard_(keyboard), screen_(screen), zoom_(loupe_default_zoom) {
    // The loupe's gap is multiplied by the scale, so a scale of 0 would leave no distance between
    // the loupe and the pixels it reads.
    screen_.scale = std::max(screen_.scale, 1);
}

ScreenPicker::~ScreenPicker() {
    if (active_)
        release();
    // The cursor is shared by all picks, so release() leaves it alone and it is freed here. The
    // port is held by reference and must still be alive.
    if (crosshair_ != XCB_NONE)
        port_.free_cursor(crosshair_);
}

// Looked for at the first pick, not at start: the theme's library is opened
// only then.
xcb_cursor_t ScreenPicker::crosshair() {
    // A flag of its own, because XCB_NONE in crosshair_ can also mean that both attempts failed.
    // Without it, each pick would search again.
    if (!tried_cursor_) {
        tried_cursor_ = true;
        crosshair_ = port_.theme_cursor(root_, "crosshair");
        // A server without the cursor font still picks, with its own arrow.
        if (crosshair_ == XCB_NONE)
            crosshair_ = port_.create_font_cursor(crosshair_glyph, true);
    }
    return crosshair_;
}

// Meant for when no pick runs, since open_loupe() overwrites the window and gc ids it finds. Both
// grabs must succeed before any other state changes.
ScreenPickResult ScreenPicker::start() {
    // The status starts as B_ERROR, so the two refusals below only fill in the reason.
    ScreenPickResult result;
    const uint8_t pointer_status = port_.grab_pointer(
        root_,
        XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION,
        crosshair(), XCB_CURRENT_TIME);
    if (pointer_status != XCB_GRAB_STATUS_SUCCESS) {
        result.reason = refusal(pointer_status, "pointer");
        return result;
    }
    const uint8_t keyboard_status = port_.grab_keyboard(root_, XCB_CURRENT_TIME);
    if (keyboard_status != XCB_GRAB_STATUS_SUCCESS) {
        // active_ is not set yet, so neither abandon() nor the destructor would give the pointer
        // back later.
        port_.ungrab_pointer(XCB_CURRENT_TIME);
        result.reason = refusal(keyboard_status, "keyboard");
        return result;
    }
    active_ = true;
    ending_.reset();
    // Motion events only tell of later moves, so the first frame and a key pressed before any
    // motion need the position asked for here.
    pointer_ = port_.pointer_position(root_);
    open_loupe();
    result.status = B_OK;
    return result;
}

void ScreenPicker::open_loupe() {
    // loupe_ then stays XCB_NONE and draw_loupe() does nothing, but clicks and keys still pick.
    if (screen_.width <= 0 || screen_.height <= 0)
        return;
    const LoupeGeometry g = loupe_geometry(zoom_, screen_.scale);
    // Placed for real at its first frame, which follows before the wait.
    loupe_ = port_.create_overlay_window(
        root_, static_cast<int16_t>(-g.width), static_cast<int16_t>(-g.height),
        static_cast<uint16_t>(g.width), static_cast<uint16_t>(g.height));
    loupe_gc_ = port_.create_gc(loupe_);
    // An empty place differs from any other, so the first frame moves the new window even when it
    // belongs where the last pick's window stood.
    loupe_at_.reset();
    loupe_stale_ = true;
}

// Each way a running pick ends comes through here. Callers fill *done first, because ending_ is
// cleared. zoom_ and crosshair_ are kept for the next pick; the font is dropped and made again by
// the next first frame.
void ScreenPicker::release() {
    port_.ungrab(XCB_CURRENT_TIME);
    if (loupe_ != XCB_NONE) {
        port_.free_gc(loupe_gc_);
        port_.destroy_window(loupe_);
        loupe_ = XCB_NONE;
        loupe_gc_ = XCB_NONE;
    }
    font_.reset();
    active_ = false;
    loupe_stale_ = false;
    ending_.reset();
}

void ScreenPicker::abandon() {
    if (active_)
        release();
}

std::optional<rgb_color> ScreenPicker::pixel_at(xcb_window_t root, int16_t x, int16_t y) {
    const std::optional<XcbPort::Pixel> image = port_.pixel_at(root, x, y);
    // word_at() reads four bytes, so fewer count as unreadable. So do depths below 24, whose
    // pixels don't hold eight bits for each of red, green and blue.
    if (!image || image->bytes.size() < 4 || image->depth < 24)
        return std::nullopt;
    const uint32_t pixel =
        word_at(reinterpret_cast<const uint8_t*>(image->bytes.data()), image->msb_first);
    return rgb_color{static_cast<uint8>(pixel >> 16), static_cast<uint8>(pixel >> 8),
                     static_cast<uint8>(pixel), 255};
}

ScreenPickResult ScreenPicker::pick_at(xcb_window_t root, int16_t x, int16_t y) {
    ScreenPickResult result;
    // Read from the server at this moment rather than taken from boxed_, which is as old as the
    // last frame and covers only our own screen.
    const std::optional<rgb_color> colour = pixel_at(root, x, y);
    result.status = colour ? B_OK : B_ERROR;
    if (colour)
        result.colour = *colour;
    else
        result.reason = "the screen could not be read there";
    return result;
}

void ScreenPicker::move_pointer(int dx, int dy) {
    if (!pointer_)
        return;
    // Without a known screen size the limit is the largest value the protocol's 16-bit coordinates
    // can hold.
    const int right = screen_.width > 0 ? screen_.width - 1 : INT16_MAX;
    const int bottom = screen_.height > 0 ? screen_.height - 1 : INT16_MAX;
    // The sum is clamped as an int before it is narrowed: 10 to the left from x = 4 gives 0, not
    // -6. pointer_ is changed at once instead of when the motion event comes back, so two quick
    // steps right from 100 reach 102.
    pointer_->x = static_cast<int16_t>(std::clamp(pointer_->x + dx, 0, right));
    pointer_->y = static_cast<int16_t>(std::clamp(pointer_->y + dy, 0, bottom));
    port_.warp_pointer(root_, pointer_->x, pointer_->y);
    loupe_stale_ = true;
}

// Keys answer at their press, while a button's answer waits for its release in handle_event(). It
// returns true even for keys that mean nothing, so that no key typed during a pick goes elsewhere.
bool ScreenPicker::handle_key(const xcb_key_press_event_t& press,
                              std::optional<ScreenPickResult>* done) {
    const std::optional<BMessage> key = keyboard_->key_press(press);
    if (!key)
        return true;
    const KeyMeaning meaning = pick_key(*key);
    // A press already ending the pick leaves only Escape to change it.
    if (ending_ && meaning.action != PickKey::cancel)
        return true;
    switch (meaning.action) {
    case PickKey::cancel: {
        ScreenPickResult cancelled;
        cancelled.status = B_CANCELED;
        *done = cancelled;
        release();
        break;
    }
    case PickKey::pick:
        // The pixel the loupe boxes; with the pointer off our screen there
        // is none.
        if (pointer_) {
            *done = pick_at(root_, pointer_->x, pointer_->y);
            release();
        }
        break;
    case PickKey::move:
        move_pointer(meaning.dx, meaning.dy);
        break;
    case PickKey::none:
        break;
    }
    return true;
}

bool ScreenPicker::handle_event(const xcb_generic_event_t* event,
                                std::optional<ScreenPickResult>* done) {
    if (!active_)
        return false;
    // The top bit only marks an event sent by another client, and is masked off so that the type
    // compares equal.
    switch (event->response_type & 0x7f) {
    case XCB_BUTTON_PRESS: {
        const auto& press = *reinterpret_cast<const xcb_button_press_event_t*>(event);
        // The first deciding press wins. A second button pressed while it is held must not replace
        // the answer or the button whose release is awaited.
        if (ending_)
            return true;
        ScreenPickResult result;
        if (press.detail == 1) {
            // The grab is on our screen's root, but the click may be on
            // another screen of the display: its coordinates are on the root
            // it happened on.
            result = pick_at(press.root, press.root_x, press.root_y);
        } else if (press.detail == 3) {
            result.status = B_CANCELED;
        } else if (press.detail == 4 || press.detail == 5) {
            // The core protocol reports the wheel as presses of buttons 4 and 5. They leave
            // ending_ empty, so their releases are swallowed below without ending the pick.
            const int step = press.detail == 4 ? loupe_zoom_step : -loupe_zoom_step;
            const int zoom = clamp_loupe_zoom(zoom_ + step);
            // At a limit the clamped zoom equals the old one, so a further notch asks for no new
            // frame. The or keeps a mark left by an earlier event.
            loupe_stale_ = loupe_stale_ || zoom != zoom_;
            zoom_ = zoom;
            return true;
        } else {
            return true; // the middle button picks nothing
        }
        // The answer, a failed read included, is fixed at the press. Dragging before the release
        // moves the loupe but not the colour returned.
        ending_ = result;
        ending_button_ = press.detail;
        return true;
    }
    case XCB_BUTTON_RELEASE: {
        const auto& release_event = *reinterpret_cast<const xcb_button_release_event_t*>(event);
        if (ending_ && release_event.detail == ending_button_) {
            *done = std::move(ending_);
            // Moving out of ending_ leaves the optional engaged but emptied of its value; the
            // reset in release() is what clears it.
            release();
        }
        return true;
    }
    case XCB_KEY_PRESS:
        return handle_key(*reinterpret_cast<const xcb_key_press_event_t*>(event), done);
    case XCB_MOTION_NOTIFY: {
        const auto& motion = *reinterpret_cast<const xcb_motion_notify_event_t*>(event);
        // On another root the coordinates count from that screen's corner and would point at the
        // wrong pixel of ours, so the position is dropped until the pointer returns.
        if (motion.same_screen != 0 && motion.root == root_)
            pointer_ = XcbPort::PointerPosition{motion.root_x, motion.root_y};
        else
            pointer_.reset();
        loupe_stale_ = true;
        return true;
    }
    case XCB_EXPOSE:
        // Exposures of other windows are not the picker's and are passed on. For the loupe,
        // whichever part was exposed, the whole image is drawn again.
        if (reinterpret_cast<const xcb_expose_event_t*>(event)->window != loupe_ ||
            loupe_ == XCB_NONE)
            return false;
        loupe_stale_ = true;
        return true;
    case XCB_KEY_RELEASE:
        return true;
    default:
        return false;
    }
}

bool ScreenPicker::draw_loupe() {
    if (!loupe_stale_ || loupe_ == XCB_NONE)
        return false;
    // However many events came since the last frame, they share this one flag and cost one read
    // and one drawing.
    loupe_stale_ = false;
    const LoupeGeometry g = loupe_geometry(zoom_, screen_.scale);
    // With the pointer on another screen the loupe waits off this one.
    std::pair<int, int> at{-g.width, -g.height};
    if (pointer_) {
        const LoupeSpot spot =
            place_loupe(pointer_->x, pointer_->y, g.reach, loupe_gap * screen_.scale,
                        {g.width, g.height}, {screen_.width, screen_.height});
        at = {spot.x, spot.y};
    }
    // Moved before the read, so that it is never in what is read.
    if (loupe_at_ != at) {
        port_.move_overlay_window(loupe_, static_cast<int16_t>(at.first),
                                  static_cast<int16_t>(at.second));
        loupe_at_ = at;
    }
    // Nothing is read or drawn with the pointer elsewhere, but the flush is still needed to send
    // the move off the screen.
    if (!pointer_) {
        boxed_.reset();
        port_.flush();
        return true;
    }
    // The server refuses to read a rectangle reaching outside the root, so it is clipped. With the
    // pointer at x = 3 and a reach of 8, left is 0 and right is 12: 12 columns instead of 17. The
    // loupe shows the rest as off the screen.
    const int left = std::max(pointer_->x - g.reach, 0);
    const int top = std::max(pointer_->y - g.reach, 0);
    const int right = std::min(pointer_->x + g.reach + 1, screen_.width);
    const int bottom = std::min(pointer_->y + g.reach + 1, screen_.height);
    ScreenPixels around;
    if (right > left && bottom > top)
        around =
            decoded(port_.image_of(root_, static_cast<int16_t>(left), static_cast<int16_t>(top),
                                   static_cast<uint16_t>(right - left),
                                   static_cast<uint16_t>(bottom - top)),
                    left, top, right - left, bottom - top);
    if (!font_)
        font_ = std::make_unique<LoupeFont>();
    // Cleared first, so a failed read leaves no colour rather than the one from the frame before.
    boxed_.reset();
    if (const std::optional<std::uint32_t> pixel = around.at(pointer_->x, pointer_->y))
        boxed_ = rgb_color{static_cast<uint8>(*pixel >> 16), static_cast<uint8>(*pixel >> 8),
                           static_cast<uint8>(*pixel), 255};
    put(render_loupe(around, pointer_->x, pointer_->y, zoom_, screen_.scale, *font_));
    port_.flush();
    return true;
}

// In bands the server takes in one request each.
void ScreenPicker::put(const LoupeImage& image) {
    const std::size_t row_bytes = static_cast<std::size_t>(image.width) * 4;
    const std::size_t room = port_.maximum_request_bytes() - 64;
    // At least one row, or the loop would never advance. For an image 128 wide and 152 high, a row
    // is 512 bytes; with a limit of 16384 bytes, 16320 / 512 gives 31 rows, so it goes out as four
    // bands of 31 and a last one of 28.
    const int rows_per_put = static_cast<int>(std::max<std::size_t>(room / row_bytes, 1));
    const auto* bytes = reinterpret_cast<const uint8_t*>(image.pixels.data());
    for (int top = 0; top < image.height; top += rows_per_put) {
        const int rows = std::min(rows_per_put, image.height - top);
        port_.put_image(loupe_, loupe_gc_, static_cast<uint16_t>(image.width),
                        static_cast<uint16_t>(rows), static_cast<int16_t>(top),
                        {bytes + static_cast<std::size_t>(top) * row_bytes,
                         static_cast<std::size_t>(rows) * row_bytes});
    }
}
