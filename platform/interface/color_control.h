#pragma once

// The colour control: 256 cells showing the screen palette, and to their
// right the red, green and blue entry fields (its first three children).
// A click or drag on a cell, or a value typed into a field, sets the value
// and sends the message.

#include "platform/interface/control.h"
#include "platform/support/rgb_color.h"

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

private:
    // The cells themselves are no Tab stop; the fields are.
    bool is_tab_stop() const override { return false; }

    // A field committed a typed component (0 red, 1 green, 2 blue).
    friend class ColorField;
    void field_committed(int component, int value);

    int columns() const;
    int rows() const;
    // Palette index of the cell under a point (clamped into the grid).
    int cell_at(BPoint where) const;
    void pick_cell(BPoint where);
    void update_fields();

    color_control_layout layout_;
    float cell_size_;
    bool tracking_ = false;
    ColorField* fields_[3] = {};
};
