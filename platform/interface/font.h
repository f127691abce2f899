// SPDX-License-Identifier: MIT
#pragma once

// A font: DejaVu Sans or DejaVu Sans Bold at a size in pixels.

inline constexpr unsigned int B_FONT_SIZE = 0x1;
inline constexpr unsigned int B_FONT_FACE = 0x2;
inline constexpr unsigned int B_FONT_ALL = 0xff;

class BFont {
public:
    constexpr BFont() = default;
    constexpr BFont(bool bold, float size) : bold_(bold), size_(size) {}

    void SetSize(float size) { size_ = size; }
    float Size() const { return size_; }
    void SetBold(bool bold) { bold_ = bold; }
    bool IsBold() const { return bold_; }
    const char* Family() const { return "DejaVu Sans"; }

    friend constexpr bool operator==(const BFont&, const BFont&) = default;

private:
    bool bold_ = false;
    float size_ = 12;
};

extern const BFont* be_plain_font;
extern const BFont* be_bold_font;
