// SPDX-License-Identifier: MIT
#include "platform/interface/painter.h"

#include "platform/app/display_backend.h"

#include <algorithm>
#include <atomic>
#include <cairo-ft.h>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H

namespace {

// The fonts ship at fixed places in Debian (fonts-dejavu-core). Loading
// them directly spares the start a fontconfig set-up that reads the
// configuration and caches of every font on the system; when a file is
// missing, fontconfig finds the family instead.
constexpr const char* plain_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* bold_font_file = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

// A font file FreeType reads from as it needs, rather than a mapping of it:
// the kernel maps a file's pages in blocks around each one touched, and
// what a face uses (a few tables, the glyphs drawn) left some 550 KiB of the
// two files resident, where the parts read are a fraction of that. FreeType
// reads many small pieces, a glyph's outline and its metrics from two places
// in turn, so a few blocks of the file are kept.
struct FontFile {
    struct Block {
        unsigned long start = 0;
        unsigned long length = 0;
        unsigned long used = 0; // when last read from: the oldest goes first
        unsigned char bytes[4096];
    };
    FT_StreamRec stream{}; // first: FreeType hands this back
    int fd = -1;
    unsigned long reads = 0;
    Block blocks[4];
};

unsigned long read_through(int fd, unsigned long offset, unsigned char* buffer,
                           unsigned long count) {
    unsigned long done = 0;
    while (done < count) {
        const ssize_t got =
            pread(fd, buffer + done, count - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += static_cast<unsigned long>(got);
    }
    return done;
}

unsigned long read_font_file(FT_Stream stream, unsigned long offset, unsigned char* buffer,
                             unsigned long count) {
    if (count == 0)
        return offset <= stream->size ? 0 : 1; // a seek: non-zero is an error
    if (offset >= stream->size)
        return 0;
    count = std::min(count, stream->size - offset);
    auto* file = reinterpret_cast<FontFile*>(stream);
    constexpr unsigned long block_size = sizeof FontFile::Block::bytes;
    // A block starts at the page a piece starts in; larger pieces are read
    // as they are.
    const unsigned long start = offset & ~4095ul;
    if (offset + count > start + block_size)
        return read_through(file->fd, offset, buffer, count);
    FontFile::Block* block = nullptr;
    for (FontFile::Block& candidate : file->blocks)
        if (offset >= candidate.start && offset + count <= candidate.start + candidate.length)
            block = &candidate;
    if (block == nullptr) {
        block = &*std::min_element(
            std::begin(file->blocks), std::end(file->blocks),
            [](const FontFile::Block& a, const FontFile::Block& b) { return a.used < b.used; });
        block->start = start;
        block->length =
            read_through(file->fd, start, block->bytes, std::min(block_size, stream->size - start));
    }
    block->used = ++file->reads;
    if (offset >= block->start + block->length)
        return 0;
    const unsigned long copied = std::min(count, block->start + block->length - offset);
    std::memcpy(buffer, block->bytes + (offset - block->start), copied);
    return copied;
}

// FreeType calls it when the face is done with, or was never made.
void close_font_file(FT_Stream stream) {
    auto* file = reinterpret_cast<FontFile*>(stream);
    close(file->fd);
    delete file;
}

FT_Error open_font_file(FT_Library library, const char* path, FT_Face* face) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FT_Err_Cannot_Open_Resource;
    struct stat file {};
    if (fstat(fd, &file) != 0 || file.st_size <= 0) {
        close(fd);
        return FT_Err_Cannot_Open_Resource;
    }
    // Zeroed, so its pages are touched here, while the display connects,
    // not while the first frame is drawn.
    auto* font_file = new FontFile{};
    font_file->fd = fd;
    font_file->stream.size = static_cast<unsigned long>(file.st_size);
    font_file->stream.read = read_font_file;
    font_file->stream.close = close_font_file;
    FT_Open_Args args{};
    args.flags = FT_OPEN_STREAM;
    args.stream = &font_file->stream;
    return FT_Open_Face(library, &args, 0, face);
}

// One FreeType library and the two faces, made at first text use and
// released at exit (also cairo's and fontconfig's caches) so that leak
// checkers see a clean end.
class FontFaces {
public:
    ~FontFaces() {
        for (cairo_font_face_t* face : faces_)
            if (face != nullptr)
                cairo_font_face_destroy(face);
        cairo_debug_reset_static_data();
        if (library_ != nullptr)
            FT_Done_FreeType(library_);
        FcFini();
    }

    cairo_font_face_t* face(const BFont& font) {
        cairo_font_face_t*& face = faces_[font.IsBold() ? 1 : 0];
        if (face == nullptr)
            face = load(font);
        return face;
    }

private:
    cairo_font_face_t* load(const BFont& font) {
        if (library_ != nullptr || FT_Init_FreeType(&library_) == 0) {
            FT_Face ft_face = nullptr;
            if (open_font_file(library_, font.IsBold() ? bold_font_file : plain_font_file,
                               &ft_face) == 0) {
                cairo_font_face_t* face = cairo_ft_font_face_create_for_ft_face(ft_face, 0);
                static const cairo_user_data_key_t owner{};
                if (cairo_font_face_set_user_data(face, &owner, ft_face, done_face) ==
                    CAIRO_STATUS_SUCCESS)
                    return face;
                cairo_font_face_destroy(face);
                FT_Done_Face(ft_face);
            }
        }
        return cairo_toy_font_face_create(font.Family(), CAIRO_FONT_SLANT_NORMAL,
                                          font.IsBold() ? CAIRO_FONT_WEIGHT_BOLD
                                                        : CAIRO_FONT_WEIGHT_NORMAL);
    }

    static void done_face(void* ft_face) { FT_Done_Face(static_cast<FT_Face>(ft_face)); }

    FT_Library library_ = nullptr;
    cairo_font_face_t* faces_[2] = {nullptr, nullptr};
};

FontFaces& font_faces() {
    static FontFaces faces;
    return faces;
}

// Both faces read while the display connects: the first frame needs them.
void load_font_faces() {
    font_faces().face(*be_plain_font);
    font_faces().face(*be_bold_font);
}

[[maybe_unused]] const bool faces_load_while_connecting =
    (set_work_while_connecting(&load_font_faces), true);

void select_font(cairo_t* cr, const BFont& font) {
    cairo_set_font_face(cr, font_faces().face(font));
    set_text_options(cr, font.Size());
}

// A throwaway context for measuring text outside drawing, at the scale
// windows draw at: the same scaled fonts as the drawing, so each glyph is
// loaded and hinted once, not once for measuring and again for drawing.
struct Scratch {
    Scratch()
        : surface(cairo_image_surface_create(CAIRO_FORMAT_RGB24, 1, 1)), cr(cairo_create(surface)) {
        const double scale = std::max<int32>(1, display_backend().scale());
        cairo_scale(cr, scale, scale);
    }
    ~Scratch() {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_t* surface;
    cairo_t* cr;
};

// One per thread, made at its first measurement: every label measures its
// text on every frame.
Scratch& scratch_context() {
    thread_local Scratch scratch;
    return scratch;
}

} // namespace

void set_text_options(cairo_t* cr, double size) {
    cairo_set_font_size(cr, size);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_ON);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

struct BackingStore::Pixels {
    explicit Pixels(std::vector<uint32> from) : words(std::move(from)) {}
    std::vector<uint32> words;
    // Frames that show these words: while any does, nothing draws into them.
    std::atomic<int> frames{0};
};

BackingStore::BackingStore(int32 width, int32 height)
    : width_(std::max<int32>(width, 0)), height_(std::max<int32>(height, 0)),
      pixels_(std::make_shared<Pixels>(std::vector<uint32>(static_cast<std::size_t>(width_) *
                                                           static_cast<std::size_t>(height_)))) {
    // RGB24 rows are whole words: the stride is the width, as frames have it.
    surface_ = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels_->words.data()), CAIRO_FORMAT_RGB24, width_,
        height_, cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width_));
}

BackingStore::~BackingStore() {
    cairo_surface_destroy(surface_);
}

cairo_surface_t* BackingStore::surface() {
    own_pixels();
    opaque_ = false;
    return surface_;
}

void BackingStore::own_pixels() {
    // Acquire: the display's reads of a frame it let go of come before
    // what is drawn next.
    if (pixels_->frames.load(std::memory_order_acquire) == 0)
        return;
    cairo_surface_flush(surface_);
    auto copy = std::make_shared<Pixels>(pixels_->words);
    cairo_surface_destroy(surface_);
    pixels_ = std::move(copy);
    surface_ = cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(pixels_->words.data()), CAIRO_FORMAT_RGB24, width_,
        height_, cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width_));
}

std::shared_ptr<DisplayFrame> BackingStore::snapshot() {
    auto frame = std::make_shared<DisplayFrame>();
    frame->width = width_;
    frame->height = height_;
    if (!opaque_) {
        // Nothing shows these words now (drawing made them the store's
        // alone): the unused byte of RGB24 is set in place.
        cairo_surface_flush(surface_);
        for (uint32& word : pixels_->words)
            word |= 0xff000000u;
        opaque_ = true;
    }
    pixels_->frames.fetch_add(1, std::memory_order_relaxed);
    // The last copy of this frame's pointer lets the words go again.
    const std::shared_ptr<Pixels> lease(pixels_.get(), [held = pixels_](Pixels* pixels) {
        pixels->frames.fetch_sub(1, std::memory_order_release);
    });
    frame->shown = std::shared_ptr<const std::vector<uint32>>(lease, &pixels_->words);
    return frame;
}

ViewPainter::ViewPainter(cairo_t* context, BackingStore& target, int32 scale, BRect clip)
    : cr_(context), target_(target), scale_(scale), place_{BPoint(0, 0), clip} {
    cairo_scale(cr_, scale_, scale_);
    cairo_rectangle(cr_, clip.left, clip.top, clip.Width() + 1, clip.Height() + 1);
    cairo_clip(cr_);
}

void ViewPainter::enter_view(BRect visible, BPoint origin) {
    cairo_save(cr_);
    // Back to window units for the clip, then to the view's own.
    cairo_translate(cr_, -place_.origin.x, -place_.origin.y);
    cairo_rectangle(cr_, visible.left, visible.top, visible.Width() + 1, visible.Height() + 1);
    cairo_clip(cr_);
    cairo_translate(cr_, origin.x, origin.y);
    enclosing_.push_back(place_);
    place_ = Place{origin, place_.clip & visible};
}

void ViewPainter::leave_view() {
    if (enclosing_.empty())
        return;
    cairo_restore(cr_);
    place_ = enclosing_.back();
    enclosing_.pop_back();
}

void ViewPainter::set_colour(rgb_color colour) {
    cairo_set_source_rgb(cr_, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
    pixel_ = 0xff000000u | (uint32{colour.red} << 16) | (uint32{colour.green} << 8) | colour.blue;
}

namespace {

bool whole(float value) {
    return std::floor(value) == value;
}

} // namespace

// Most of a frame is solid rectangles (the colour cells, backgrounds, edges).
// cairo builds a path and composites each one; written straight into the
// backing store they cost a fraction of that, with the very same pixels.
// Places that are not whole pixels go through cairo.
bool ViewPainter::fill_directly(BRect rect) {
    const BRect& clip = place_.clip;
    if (!whole(place_.origin.x) || !whole(place_.origin.y) || !whole(clip.left) ||
        !whole(clip.top) || !whole(clip.right) || !whole(clip.bottom))
        return false;
    // Within the clip, in window units, before any conversion to integers.
    const float unit_left = std::max(std::floor(rect.left) + place_.origin.x, clip.left);
    const float unit_top = std::max(std::floor(rect.top) + place_.origin.y, clip.top);
    const float unit_right = std::min(std::floor(rect.right) + place_.origin.x, clip.right);
    const float unit_bottom = std::min(std::floor(rect.bottom) + place_.origin.y, clip.bottom);
    if (!(unit_left <= unit_right && unit_top <= unit_bottom))
        return true; // nothing of it is visible (or it is no rectangle at all)
    const int32 s = scale_;
    const auto device = [s](float units) { return static_cast<int32>(units) * s; };
    int32 left = device(unit_left);
    int32 top = device(unit_top);
    int32 right = device(unit_right + 1);
    int32 bottom = device(unit_bottom + 1);
    left = std::max(left, 0);
    top = std::max(top, 0);
    right = std::min(right, target_.width());
    bottom = std::min(bottom, target_.height());
    if (left >= right || top >= bottom)
        return true;
    cairo_surface_t* surface = target_.surface();
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int32 y = top; y < bottom; ++y) {
        auto* row = reinterpret_cast<uint32*>(data + static_cast<std::ptrdiff_t>(y) * stride);
        std::fill(row + left, row + right, pixel_);
    }
    cairo_surface_mark_dirty_rectangle(surface, left, top, right - left, bottom - top);
    return true;
}

void ViewPainter::fill_rect(BRect rect) {
    if (!rect.IsValid())
        return;
    if (fill_directly(rect))
        return;
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_NONE);
    cairo_rectangle(cr_, std::floor(rect.left), std::floor(rect.top),
                    std::floor(rect.right) - std::floor(rect.left) + 1,
                    std::floor(rect.bottom) - std::floor(rect.top) + 1);
    cairo_fill(cr_);
}

void ViewPainter::stroke_rect(BRect rect) {
    if (!rect.IsValid())
        return;
    const BRect r(std::floor(rect.left), std::floor(rect.top), std::floor(rect.right),
                  std::floor(rect.bottom));
    // Four one-pixel fills: exact edges, corners included once.
    fill_rect(BRect(r.left, r.top, r.right, r.top));
    fill_rect(BRect(r.left, r.bottom, r.right, r.bottom));
    fill_rect(BRect(r.left, r.top, r.left, r.bottom));
    fill_rect(BRect(r.right, r.top, r.right, r.bottom));
}

void ViewPainter::stroke_line(BPoint start, BPoint end) {
    if (start.x == end.x || start.y == end.y) {
        fill_rect(BRect(std::min(start.x, end.x), std::min(start.y, end.y),
                        std::max(start.x, end.x), std::max(start.y, end.y)));
        return;
    }
    cairo_set_antialias(cr_, CAIRO_ANTIALIAS_DEFAULT);
    cairo_set_line_width(cr_, 1);
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_SQUARE);
    cairo_move_to(cr_, start.x + 0.5, start.y + 0.5);
    cairo_line_to(cr_, end.x + 0.5, end.y + 0.5);
    cairo_stroke(cr_);
}

void ViewPainter::draw_text(const BFont& font, const char* text, BPoint baseline) {
    if (text == nullptr || text[0] == '\0')
        return;
    select_font(cr_, font);
    cairo_move_to(cr_, std::round(baseline.x), std::round(baseline.y));
    cairo_show_text(cr_, text);
    cairo_new_path(cr_);
}

float text_width(const BFont& font, const char* text) {
    if (text == nullptr || text[0] == '\0')
        return 0;
    Scratch& scratch = scratch_context();
    select_font(scratch.cr, font);
    cairo_text_extents_t extents;
    cairo_text_extents(scratch.cr, text, &extents);
    return static_cast<float>(extents.x_advance);
}

void font_extents(const BFont& font, float* ascent, float* descent) {
    Scratch& scratch = scratch_context();
    select_font(scratch.cr, font);
    cairo_font_extents_t extents;
    cairo_font_extents(scratch.cr, &extents);
    *ascent = static_cast<float>(extents.ascent);
    *descent = static_cast<float>(extents.descent);
}
