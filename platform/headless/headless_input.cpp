// SPDX-License-Identifier: MIT
// The test's input, fed to the display core as a real display's events are:
// to the surface the test acts on, on the display thread.
#include "platform/app/app_defs.h"
#include "platform/headless/headless_display.h"
#include "platform/headless/headless_driver.h"

namespace {

// Turns each call from a test into calls on the DisplaySink, made inside a lambda that to_target
// supplies with the sink and a surface id. The lambdas capture their arguments by value, so none
// refers back to the caller's strings or points. Two pieces of driver state are shared:
// pointer_buttons is touched only inside the lambdas and without a lock, as it belongs to the
// display thread, while a surface's layout is written under driver_.mutex.
PointerEvent pointer_at(PointerAction action, BPoint where, int32 buttons) {
    PointerEvent event;
    event.action = action;
    event.where = where;
    event.buttons = buttons;
    return event;
}

} // namespace

// Press and release name their button; a move carries every button held,
// as the display system reports them.
void HeadlessDisplay::mouse_down(BPoint where) {
    to_target([this, where](DisplaySink& sink, SurfaceId id) {
        // The held set is updated before the sink hears of the press, so a move that follows
        // reports 1 until mouse_up clears it.
        driver_.pointer_buttons |= 1;
        sink.pointer(id, pointer_at(PointerAction::press, where, 1));
    });
}

void HeadlessDisplay::mouse_move(BPoint where) {
    to_target([this, where](DisplaySink& sink, SurfaceId id) {
        // Read when the lambda runs, not when the test calls, so the move carries the buttons as
        // they stand at its delivery.
        sink.pointer(id, pointer_at(PointerAction::motion, where, driver_.pointer_buttons));
    });
}

void HeadlessDisplay::mouse_up(BPoint where) {
    to_target([this, where](DisplaySink& sink, SurfaceId id) {
        // Clears bit 1 alone and leaves other held bits. The release still has to name 1 itself,
        // as the held set no longer contains it.
        driver_.pointer_buttons &= ~1;
        sink.pointer(id, pointer_at(PointerAction::release, where, 1));
    });
}

void HeadlessDisplay::click(BPoint where) {
    mouse_down(where);
    mouse_up(where);
}

// Both events come from one lambda and so go to the same surface id, while click passes through
// to_target once for each half. pointer_buttons is left alone: a button 1 held by mouse_down stays
// held.
void HeadlessDisplay::right_click(BPoint where) {
    to_target([where](DisplaySink& sink, SurfaceId id) {
        sink.pointer(id, pointer_at(PointerAction::press, where, 2));
        sink.pointer(id, pointer_at(PointerAction::release, where, 2));
    });
}

void HeadlessDisplay::key(HeadlessKey key) {
    std::string bytes;
    int32 modifiers = 0;
    // The shifted keys send the same byte as the plain ones and differ in modifiers alone. There
    // is no default case, so a key added to HeadlessKey needs a case here, or it is sent with
    // empty bytes.
    switch (key) {
    case HeadlessKey::tab:
        bytes = std::string(1, B_TAB);
        break;
    case HeadlessKey::shift_tab:
        bytes = std::string(1, B_TAB);
        modifiers = B_SHIFT_KEY;
        break;
    case HeadlessKey::space:
        bytes = " ";
        break;
    case HeadlessKey::enter:
        bytes = std::string(1, B_ENTER);
        break;
    case HeadlessKey::backspace:
        bytes = std::string(1, B_BACKSPACE);
        break;
    case HeadlessKey::escape:
        bytes = std::string(1, B_ESCAPE);
        break;
    case HeadlessKey::left:
        bytes = std::string(1, B_LEFT_ARROW);
        break;
    case HeadlessKey::right:
        bytes = std::string(1, B_RIGHT_ARROW);
        break;
    case HeadlessKey::up:
        bytes = std::string(1, B_UP_ARROW);
        break;
    case HeadlessKey::down:
        bytes = std::string(1, B_DOWN_ARROW);
        break;
    case HeadlessKey::home:
        bytes = std::string(1, B_HOME);
        break;
    case HeadlessKey::end:
        bytes = std::string(1, B_END);
        break;
    case HeadlessKey::page_up:
        bytes = std::string(1, B_PAGE_UP);
        break;
    case HeadlessKey::page_down:
        bytes = std::string(1, B_PAGE_DOWN);
        break;
    case HeadlessKey::menu:
        bytes = std::string(1, B_MENU_KEY_BYTE);
        break;
    case HeadlessKey::f10:
        bytes = std::string(1, B_F10_KEY);
        break;
    case HeadlessKey::shift_f10:
        bytes = std::string(1, B_F10_KEY);
        modifiers = B_SHIFT_KEY;
        break;
    }
    to_target([bytes, modifiers](DisplaySink& sink, SurfaceId id) {
        sink.key_pressed(id, key_message(bytes, modifiers));
    });
}

void HeadlessDisplay::control_key(char letter, bool shift) {
    // The letter goes out as given, not turned into a control code: 'z' with shift is the byte "z"
    // with both modifier bits set.
    const int32 modifiers = B_CONTROL_KEY | (shift ? B_SHIFT_KEY : 0);
    to_target([letter, modifiers](DisplaySink& sink, SurfaceId id) {
        sink.key_pressed(id, key_message(std::string(1, letter), modifiers));
    });
}

void HeadlessDisplay::type_text(const std::string& text) {
    if (text.empty())
        return;
    // The whole text travels in one key press without modifiers, so "abc" arrives as one message
    // of three bytes, not as three messages.
    to_target(
        [text](DisplaySink& sink, SurfaceId id) { sink.key_pressed(id, key_message(text, 0)); });
}

void HeadlessDisplay::drop_text(const std::string& text, BPoint where) {
    DisplayDrop drop;
    drop.texts.push_back(text);
    drop.where = where;
    to_target([drop](DisplaySink& sink, SurfaceId id) { sink.dropped(id, drop); });
}

void HeadlessDisplay::drop_files(const std::vector<std::string>& paths, BPoint where) {
    DisplayDrop drop;
    drop.files = paths;
    drop.where = where;
    to_target([drop](DisplaySink& sink, SurfaceId id) { sink.dropped(id, drop); });
}

void HeadlessDisplay::drop_colour(rgb_color colour, BPoint where) {
    DisplayDrop drop;
    drop.colour = colour;
    drop.where = where;
    to_target([drop](DisplaySink& sink, SurfaceId id) { sink.dropped(id, drop); });
}

void HeadlessDisplay::move_window(BPoint left_top) {
    to_target([this, left_top](DisplaySink& sink, SurfaceId id) {
        {
            // The guard's block ends before the sink is called. std::mutex is not recursive, so a
            // sink that came back to code taking this lock would block itself. at() throws for an
            // id that is not in the map, so the surface must still exist here.
            std::lock_guard guard(driver_.mutex);
            driver_.surfaces.at(id).layout.position = left_top;
        }
        sink.moved(id, left_top);
    });
}

void HeadlessDisplay::place_window(BPoint left_top) {
    to_target([this, left_top](DisplaySink& sink, SurfaceId id) {
        {
            std::lock_guard guard(driver_.mutex);
            driver_.surfaces.at(id).layout.position = left_top;
        }
        // Differs from move_window only in the call that reports the new position: placed, not
        // moved.
        sink.placed(id, left_top);
    });
}

void HeadlessDisplay::close_window() {
    to_target([](DisplaySink& sink, SurfaceId id) { sink.close_asked(id); });
}

void HeadlessDisplay::focus_window(bool focused) {
    to_target([focused](DisplaySink& sink, SurfaceId id) { sink.focus(id, focused); });
}
