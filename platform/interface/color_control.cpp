// SPDX-License-Identifier: MIT
#include "platform/interface/color_control.h"

#include "platform/app/app_defs.h"
#include "platform/interface/color_field.h"
#include "platform/interface/look_colours.h"
#include "platform/screen/palette.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Shows one colour two ways, as a grid of palette cells and as three child entry fields, with the
// packed Value() as the shared state. Clicks, drags and arrow keys end in pick_index(), and typed
// numbers arrive through field_committed(); both store the colour with SetValue() before they call
// Invoke(), so a receiver finds the new value in place. SetValue() also refreshes the fields and
// forgets the picked cell when the colour changes, which is why pick_index() records its cell only
// afterwards. The grid code indexes the palette from 0 to 255.
constexpr float field_gap = 6;    // between the cells and the fields
constexpr float field_width = 58; // label and three-digit box
constexpr float field_height = 14;
constexpr float field_pitch = 16;

int columns_for(color_control_layout layout) {
    switch (layout) {
    case B_CELLS_4x64:
        return 4;
    case B_CELLS_8x32:
        return 8;
    case B_CELLS_16x16:
        return 16;
    case B_CELLS_32x8:
        return 32;
    case B_CELLS_64x4:
        return 64;
    }
    // Reached only for a value outside the enumerators; a nonzero count keeps the division in
    // rows() valid.
    return 32;
}

// Edges are inclusive, hence the final -1: 32 columns of 8 pixels give 256 + 6 + 58 = 320, so
// right is left + 319. The height never drops below the 47 pixels the three stacked fields need,
// which matters for flat grids: 4 rows of 8 pixels would give only 32.
BRect control_frame(BPoint left_top, color_control_layout layout, float cell) {
    const auto columns = static_cast<float>(columns_for(layout));
    const auto rows = static_cast<float>(256 / columns_for(layout));
    const float width = columns * cell + field_gap + field_width;
    const float height = std::max(rows * cell, 2 * field_pitch + field_height + 1);
    return BRect(left_top.x, left_top.y, left_top.x + width - 1, left_top.y + height - 1);
}

// The control's value: red<<24 | green<<16 | blue<<8, alpha dropped.
int32 pack(rgb_color c) {
    // Each channel is widened to uint32 first, because a red of 128 or more shifted by 24 would
    // not fit a signed int. Such colours come out as negative values, so compare packed values for
    // equality, not order.
    return static_cast<int32>((uint32{c.red} << 24) | (uint32{c.green} << 16) |
                              (uint32{c.blue} << 8));
}

// The narrowing casts keep the low byte of each shift: 0x12345600 >> 16 is 0x1234, which leaves
// green 0x34.
rgb_color unpack(int32 packed) {
    const auto value = static_cast<uint32>(packed);
    return rgb_color{static_cast<uint8>(value >> 24), static_cast<uint8>(value >> 16),
                     static_cast<uint8>(value >> 8), 255};
}

std::string hash_hex_name(rgb_color c) {
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", c.red, c.green, c.blue);
    return text;
}

} // namespace

// The frame is computed from the parameters because it goes to the base class before layout_ and
// cell_size_ are set. The last parameter is ignored.
BColorControl::BColorControl(BPoint leftTop, color_control_layout layout, float cellSize,
                             const char* name, BMessage* message, bool)
    : BControl(control_frame(leftTop, layout, cellSize), name, nullptr, message, B_FOLLOW_LEFT_TOP,
               B_WILL_DRAW),
      layout_(layout), cell_size_(cellSize) {
    const char* labels[3] = {"R:", "G:", "B:"};
    const char* names[3] = {"_red", "_green", "_blue"};
    const float left = static_cast<float>(columns()) * cell_size_ + field_gap;
    for (int i = 0; i < 3; ++i) {
        const float top = static_cast<float>(i) * field_pitch;
        // The position in fields_ is also the component number the field reports back, so the
        // order red, green, blue must match update_fields() and field_committed().
        fields_[i] = new ColorField(BRect(left, top, left + field_width - 1, top + field_height),
                                    names[i], labels[i], i);
        AddChild(fields_[i]);
    }
    update_fields();
}

int BColorControl::columns() const {
    return columns_for(layout_);
}

int BColorControl::rows() const {
    return 256 / columns();
}

void BColorControl::SetValue(int32 packed) {
    // Alpha is no part of the value.
    packed &= static_cast<int32>(0xffffff00u);
    // Compared before the base class stores the new value. A changed colour makes the picked cell
    // stale, so the keys start again from the nearest one; an equal colour keeps it, which matters
    // when several cells show the same colour.
    if (packed != Value()) {
        cursor_ = -1;
        if (IsFocus())
            Invalidate();
    }
    BControl::SetValue(packed);
    // Runs for an unchanged value too, and so replaces digits still being typed in a field.
    update_fields();
}

void BColorControl::SetValue(rgb_color colour) {
    SetValue(pack(colour));
}

rgb_color BColorControl::ValueAsColor() {
    return unpack(Value());
}

void BColorControl::SetEnabled(bool enabled) {
    BControl::SetEnabled(enabled);
    for (ColorField* field : fields_)
        field->SetEnabled(enabled);
}

void BColorControl::update_fields() {
    const rgb_color c = unpack(Value());
    fields_[0]->show_value(c.red);
    fields_[1]->show_value(c.green);
    fields_[2]->show_value(c.blue);
}

// Component must be 0, 1 or 2, as it indexes the channels unchecked. An unchanged number sends no
// message but still rewrites the fields, so a typed "007" becomes "7".
void BColorControl::field_committed(int component, int value) {
    rgb_color c = ValueAsColor();
    uint8* channels[3] = {&c.red, &c.green, &c.blue};
    const auto clamped = static_cast<uint8>(std::clamp(value, 0, 255));
    if (*channels[component] == clamped) {
        update_fields();
        return;
    }
    *channels[component] = clamped;
    SetValue(c);
    Invoke();
}

// With 8-pixel cells in 32 columns, the point (35, 17) is column 4, row 2, so index 2 * 32 + 4 =
// 68. Points outside go to the closest edge cell, which lets a drag continue beyond the grid.
int BColorControl::cell_at(BPoint where) const {
    const int column =
        std::clamp(static_cast<int>(std::floor(where.x / cell_size_)), 0, columns() - 1);
    const int row = std::clamp(static_cast<int>(std::floor(where.y / cell_size_)), 0, rows() - 1);
    return row * columns() + column;
}

void BColorControl::pick_cell(BPoint where) {
    pick_index(cell_at(where));
}

void BColorControl::pick_index(int index) {
    const rgb_color colour = screen_palette()[static_cast<std::size_t>(index)];
    // Must be worked out before SetValue(), after which the two would always be equal.
    const bool changed = pack(colour) != Value();
    SetValue(colour);
    if (IsFocus() && cursor_ != index)
        Invalidate();
    // Set after SetValue(), which would reset it to -1 for a new colour.
    cursor_ = index;
    // A click on the current colour still sends the message, as tracking_ is set by then. A key
    // that moves to another cell of the same colour only moves the ring.
    if (changed || tracking_)
        Invoke();
}

// A typed colour may match no cell exactly, so without a picked cell the closest palette entry
// stands in.
int BColorControl::cursor_cell() const {
    if (cursor_ >= 0)
        return cursor_;
    const rgb_color c = unpack(Value());
    return nearest_palette_index(c.red, c.green, c.blue);
}

BRect BColorControl::cell_frame(int index) const {
    const float x = static_cast<float>(index % columns()) * cell_size_;
    const float y = static_cast<float>(index / columns()) * cell_size_;
    return BRect(x, y, x + cell_size_ - 1, y + cell_size_ - 1);
}

void BColorControl::MakeFocus(bool focus) {
    // The whole grid: the framed cell shows or goes.
    BControl::MakeFocus(focus);
    Invalidate();
}

void BColorControl::KeyDown(const char* bytes, int32 numBytes) {
    if (numBytes != 1)
        return;
    const int at = cursor_cell();
    const int column = at % columns();
    const int row = at / columns();
    int next = at;
    // Moves stop at the edges instead of wrapping: in 32 columns, Right on cell 31 stays there and
    // does not go on to 32, the start of the next row.
    switch (bytes[0]) {
    case B_LEFT_ARROW:
        next = column > 0 ? at - 1 : at;
        break;
    case B_RIGHT_ARROW:
        next = column < columns() - 1 ? at + 1 : at;
        break;
    case B_UP_ARROW:
        next = row > 0 ? at - columns() : at;
        break;
    case B_DOWN_ARROW:
        next = row < rows() - 1 ? at + columns() : at;
        break;
    case B_HOME:
        next = row * columns();
        break;
    case B_END:
        next = row * columns() + columns() - 1;
        break;
    default:
        return;
    }
    // With no picked cell yet, even a key that cannot move picks the starting cell, so a typed
    // colour near cell 0 snaps to that cell's colour on Left.
    if (next != at || cursor_ < 0)
        pick_index(next);
}

void BColorControl::MouseDown(BPoint where) {
    // Only the cells take clicks; the space beside the fields does nothing.
    if (where.x >= static_cast<float>(columns()) * cell_size_ ||
        where.y >= static_cast<float>(rows()) * cell_size_)
        return;
    MakeFocus(true);
    // Set before the pick, because pick_index() reads it to decide whether an unchanged colour is
    // sent. The base class's press tracking is not used: all three mouse handlers are replaced
    // here.
    tracking_ = true;
    pick_cell(where);
}

void BColorControl::MouseMoved(BPoint where, uint32, const BMessage*) {
    if (!tracking_)
        return;
    // Compares colours, not cells, so moving within a cell or onto one of the same colour sends
    // nothing more.
    const rgb_color colour = screen_palette()[static_cast<std::size_t>(cell_at(where))];
    if (pack(colour) != Value())
        pick_cell(where);
}

void BColorControl::MouseUp(BPoint) {
    tracking_ = false;
}

void BColorControl::Draw(BRect updateRect) {
    const auto& palette = screen_palette();
    const int columns_count = columns();
    int marked = -1;
    for (int index = 0; index < 256; ++index) {
        const float x = static_cast<float>(index % columns_count) * cell_size_;
        const float y = static_cast<float>(index / columns_count) * cell_size_;
        const BRect cell(x, y, x + cell_size_ - 1, y + cell_size_ - 1);
        // Looked for before the update check, so the marked cell is known even when it lies
        // outside the area being redrawn. The first match wins, as in describe_accessible().
        if (pack(palette[static_cast<std::size_t>(index)]) == Value() && marked < 0)
            marked = index;
        if (!cell.Intersects(updateRect))
            continue;
        rgb_color colour = palette[static_cast<std::size_t>(index)];
        // A disabled grid is faded by averaging each cell with the view's background.
        if (!IsEnabled()) {
            const rgb_color v = ViewColor();
            colour = {static_cast<uint8>((colour.red + v.red) / 2),
                      static_cast<uint8>((colour.green + v.green) / 2),
                      static_cast<uint8>((colour.blue + v.blue) / 2), 255};
        }
        fill_with(cell, colour);
    }
    if (marked >= 0) {
        // The current colour's cell, framed so it shows on any colour.
        const rgb_color c = palette[static_cast<std::size_t>(marked)];
        // The channels add up as ints, so this asks whether their average is above 128: white
        // (765) is light, pure red (255) is not.
        const bool light = c.red + c.green + c.blue > 3 * 128;
        const float x = static_cast<float>(marked % columns_count) * cell_size_;
        const float y = static_cast<float>(marked / columns_count) * cell_size_;
        stroke_with(BRect(x, y, x + cell_size_ - 1, y + cell_size_ - 1),
                    light ? look::cell_mark_on_light : look::cell_mark_on_dark);
    }
    if (IsFocus() && IsEnabled()) {
        // The keyboard's cell: two rings in the focus blue on its edge, and a
        // white one outside them, so it shows on blue cells too. The inner
        // ring stays where the grid's edge clips the outer ones.
        const BRect cell = cell_frame(cursor_cell());
        stroke_with(cell, look::focus_ring);
        stroke_with(cell.InsetByCopy(-1, -1), look::focus_ring);
        stroke_with(cell.InsetByCopy(-2, -2), look::focus_halo);
    }
}

void BColorControl::set_cell_namer(CellNamer namer) {
    cell_namer_ = std::move(namer);
    // The kept names came from the previous namer; an empty list makes the next description build
    // them again.
    cell_names_.clear();
}

AccessibleDescription BColorControl::describe_accessible() const {
    AccessibleDescription description = describe_control(AccessibleRole::table);
    // The focus shows on the keyboard's cell, not on the table.
    description.states &= ~accessible_state::focused;
    const auto& palette = screen_palette();
    const bool focused = IsFocus() && IsEnabled();
    // -1 matches no index, so no cell is reported as focused.
    const int keyboard_cell = focused ? cursor_cell() : -1;
    const rgb_color value = unpack(Value());
    const std::string value_name = cell_namer_ ? cell_namer_(value) : hash_hex_name(value);
    // The colour it holds, which a cell shows only when it is one of the
    // cells: a typed, pasted or picked colour often is not.
    description.name = "Colour cells";
    description.description = "current colour " + value_name;
    description.frame = BRect(0, 0, static_cast<float>(columns()) * cell_size_ - 1,
                              static_cast<float>(rows()) * cell_size_ - 1);
    bool selected_one = false;
    // Its fields and their labels are not cells.
    description.child_views_beside = true;
    description.columns = columns();
    description.parts.reserve(palette.size());
    if (cell_names_.size() != palette.size()) {
        cell_names_.clear();
        for (const rgb_color each : palette)
            cell_names_.push_back(cell_namer_ ? cell_namer_(each) : hash_hex_name(each));
    }
    for (int index = 0; index < static_cast<int>(palette.size()); ++index) {
        const rgb_color colour = palette[static_cast<std::size_t>(index)];
        AccessiblePart cell;
        cell.role = AccessibleRole::table_cell;
        cell.name = cell_names_[static_cast<std::size_t>(index)];
        cell.states = accessible_state::selectable | accessible_state::showing;
        if (IsEnabled())
            cell.states |= accessible_state::enabled | accessible_state::focusable;
        // The framed cell: the first that shows the value.
        if (!selected_one && pack(colour) == Value()) {
            selected_one = true;
            cell.states |= accessible_state::selected;
        }
        if (index == keyboard_cell) {
            cell.states |= accessible_state::focused;
            if (pack(colour) != Value())
                cell.description = "nearest cell to the current colour " + value_name;
        }
        cell.frame = cell_frame(index);
        description.parts.push_back(std::move(cell));
    }
    return description;
}
