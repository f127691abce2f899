// SPDX-License-Identifier: MIT
#pragma once

// The colour control: 256 cells showing the screen palette, and to their
// right the red, green and blue entry fields (its first three children).
// A click or drag on a cell, or a value typed into a field, sets the value
// and sends the message. The cells are a Tab stop of their own: with the
// focus on them the arrow keys pick the next cell that way and Home and End
// the first and last of the row; the cell the keys start from is framed.

#include "platform/interface/control.h"
#include "platform/support/rgb_color.h"

#include <functional>
#include <string>
#include <vector>

enum color_control_layout { B_CELLS_4x64, B_CELLS_8x32, B_CELLS_16x16, B_CELLS_32x8, B_CELLS_64x4 };

class ColorField;

class BColorControl : public BControl {
public:
    BColorControl(BPoint leftTop, color_control_layout layout, float cellSize, const char* name,
                  BMessage* message = nullptr, bool useOffscreen = false);

    // value: pack() of the colour (red << 24 | green << 16 | blue << 8).
    void SetValue(int32 packed) override;
    void SetValue(rgb_color colour);
    // Alpha is 255.
    rgb_color ValueAsColor();

    color_control_layout Layout() const { return layout_; }
    float CellSize() const { return cell_size_; }

    void SetEnabled(bool enabled) override;
    void Draw(BRect updateRect) override;
    void MouseDown(BPoint where) override;
    void MouseMoved(BPoint where, uint32 transit, const BMessage* dragMessage) override;
    void MouseUp(BPoint where) override;
    void KeyDown(const char* bytes, int32 numBytes) override;
    void MakeFocus(bool focus = true) override;

    // What a screen reader calls a cell of that colour; the default gives
    // "#RRGGBB". The application may know names for colours. Each cell's
    // name is asked for once and kept.
    using CellNamer = std::function<std::string(rgb_color)>;
    void set_cell_namer(CellNamer namer);
    // A table of the cells: the picked one selected, the keyboard's one
    // focused while the control has the focus.
    AccessibleDescription describe_accessible() const override;

private:
    bool is_tab_stop() const override { return IsEnabled(); }

    // A field committed a typed component (0 red, 1 green, 2 blue).
    friend class ColorField;
    void field_committed(int component, int value);

    int columns() const;
    int rows() const;
    // Palette index of the cell under a point (clamped into the grid).
    int cell_at(BPoint where) const;
    void pick_cell(BPoint where);
    void pick_index(int index);
    // The cell the keys move from: the last one they or a click picked,
    // else the cell nearest the value.
    int cursor_cell() const;
    BRect cell_frame(int index) const;
    void update_fields();

    color_control_layout layout_;
    float cell_size_;
    bool tracking_ = false;
    int cursor_ = -1; // -1: the cell nearest the value
    ColorField* fields_[3] = {};
    CellNamer cell_namer_;
    // The cells' names, made at the first description: a screen reader's
    // tree is described again at every change of the colour.
    mutable std::vector<std::string> cell_names_;
};
