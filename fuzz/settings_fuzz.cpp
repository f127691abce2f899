// SPDX-License-Identifier: MIT
// The settings loader over settings files of arbitrary bytes and lengths.
//
// A file of 12 bytes or more loads its first twelve (finite positions bit
// for bit; a NaN or infinite one falls back to its default) and saves back
// to the same twelve; a shorter one changes nothing, and the start-up
// sequence replaces it with the defaults.

#include "fuzz/fuzz_scratch.h"
#include "store/settings.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

const std::string& settings_file() {
    static const std::string file = fuzz_home().settings_file().string();
    return file;
}

void put_file(const std::uint8_t* data, std::size_t size) {
    const int fd = open(settings_file().c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || (size > 0 && write(fd, data, size) != static_cast<ssize_t>(size)))
        __builtin_trap();
    close(fd);
}

std::size_t get_file(std::uint8_t* out, std::size_t size) {
    const int fd = open(settings_file().c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t n = read(fd, out, size);
    close(fd);
    return n > 0 ? static_cast<std::size_t>(n) : 0;
}

std::uint32_t bits_of(float value) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, 4);
    return bits;
}

// The position a stored coordinate loads as.
std::uint32_t loaded_bits(const std::uint8_t* bytes, float fallback, float size) {
    const std::uint32_t stored = std::uint32_t{bytes[0]} | std::uint32_t{bytes[1]} << 8 |
                                 std::uint32_t{bytes[2]} << 16 | std::uint32_t{bytes[3]} << 24;
    float value = 0;
    std::memcpy(&value, &stored, 4);
    const float far_edge = value + size;
    const bool usable = std::isfinite(value) && std::isfinite(far_edge) &&
                        std::fabs(double(far_edge) - double(value) - double(size)) < 1.0;
    return usable ? stored : bits_of(fallback);
}

constexpr std::uint8_t defaults[12] = {0x00, 0x00, 0xF0, 0x41, 0x00, 0x00,
                                       0x48, 0x42, 0xD8, 0xD8, 0xD8, 0x00};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    put_file(data, size);
    settings_reset();
    const bool loaded = Getsettings(Getsetfile);
    if (loaded != (size >= 12))
        __builtin_trap();

    const BRect frame = settings_window_frame();
    if (!loaded) {
        if (WIN_X != 30.0f || WIN_Y != 50.0f || !(backcolor == rgb_color{216, 216, 216, 0}) ||
            !(frame == BRect(30, 50, 310, 188)))
            __builtin_trap();
        // The start-up sequence replaces an unreadable file with the defaults.
        settings_reset();
        settings_start_up();
        std::uint8_t written[16] = {};
        if (get_file(written, sizeof written) != 12 || std::memcmp(written, defaults, 12) != 0)
            __builtin_trap();
        return 0;
    }

    const std::uint32_t x = loaded_bits(data, 30.0f, settings_window_width);
    const std::uint32_t y = loaded_bits(data + 4, 50.0f, settings_window_height);
    if (bits_of(WIN_X) != x || bits_of(WIN_Y) != y || std::memcmp(&backcolor, data + 8, 4) != 0)
        __builtin_trap();
    // Whatever was stored, the window keeps its size.
    if (frame.Width() != settings_window_width || frame.Height() != settings_window_height)
        __builtin_trap();

    // Saving what was loaded gives back the same twelve bytes, nothing more.
    Setsettings(Getsetfile);
    std::uint8_t written[16] = {};
    std::uint8_t want[12];
    std::memcpy(want, &x, 4);
    std::memcpy(want + 4, &y, 4);
    std::memcpy(want + 8, data + 8, 4);
    if (get_file(written, sizeof written) != 12 || std::memcmp(written, want, 12) != 0)
        __builtin_trap();
    return 0;
}
