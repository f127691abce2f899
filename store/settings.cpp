// SPDX-License-Identifier: MIT
#include "store/settings.h"

#include "platform/storage/atomic_file.h"
#include "platform/storage/find_directory.h"
#include "platform/storage/path.h"
#include "platform/support/fd.h"

#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

std::string Getsetfile = "Tincel_settings";
float WIN_X = default_left;
float WIN_Y = default_top;
float WIN_W = settings_window_width;
float WIN_H = settings_window_height;
rgb_color backcolor = default_backcolor;

namespace {

constexpr std::size_t file_size = 12;
using FileBytes = std::array<std::uint8_t, file_size>;

// Whether WIN_W and WIN_H hold edges (a load succeeded) or the size.
bool loaded = false;

void put_float(float value, std::uint8_t* out) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 4; ++i)
        out[i] = std::uint8_t(bits >> (8 * i));
}

float get_float(const std::uint8_t* in) {
    std::uint32_t bits = 0;
    for (int i = 0; i < 4; ++i)
        bits |= std::uint32_t{in[i]} << (8 * i);
    float value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

bool settings_path(const char* name, bool create, BPath* path) {
    return find_directory(B_USER_SETTINGS_DIRECTORY, path, create) == B_OK &&
           path->Append(name) == B_OK;
}

// The file a write replaces: the name itself, or, when the name is a
// symlink, its target, but only a regular file (a link to /dev/null, a
// directory or nowhere is left alone). Null, or why not.
const char* replacement_target(const std::string& path, std::string* target) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        *target = path;
        return nullptr;
    }
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    if (!real)
        return "it is a link that leads nowhere";
    if (stat(real.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return "it is a link to something other than a regular file";
    *target = real.get();
    return nullptr;
}

// A stored coordinate is used exactly as it stands unless it cannot carry
// a window: NaN, infinity, or so large that the frame's far edge is no
// longer within a unit of where it belongs (float spacing there exceeds the
// window's own scale).
bool usable_edge(float edge, float size) {
    if (!std::isfinite(edge))
        return false;
    const float far_edge = edge + size;
    return std::isfinite(far_edge) &&
           std::fabs(double(far_edge) - double(edge) - double(size)) < 1.0;
}

void report_not_written(const char* path, const char* cause) {
    printf("Settings not written to %s: %s\n", path, cause);
}

// Where the folder takes no temporary (read-only, immutable) but the file
// itself may be written, the twelve bytes go into the file in place,
// checked and synced. The file never gets shorter than twelve bytes on the
// way: a write cut short leaves old and new bytes mixed at worst. Only a
// regular file is written, never through a link, and never one without any
// write permission (as a replacement would not either). 0 or an errno;
// ENOENT when there is no regular file to write.
int write_in_place(const std::string& path, const FileBytes& bytes) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0)
        return errno;
    if (!S_ISREG(info.st_mode))
        return ENOENT;
    if ((info.st_mode & 0222) == 0)
        return EACCES;
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    int error = 0;
    if (fstat(fd, &info) != 0)
        error = errno;
    else if (!S_ISREG(info.st_mode)) // replaced since we looked
        error = ENOENT;
    if (error == 0)
        error = write_all(fd, bytes.data(), file_size);
    if (error == 0 && (ftruncate(fd, file_size) != 0 || fsync(fd) != 0))
        error = errno;
    if (close(fd) != 0 && error == 0)
        error = errno;
    return error;
}

} // namespace

bool Getsettings(const char* name) {
    BPath path;
    if (name == nullptr || !settings_path(name, false, &path))
        return false;
    // Non-blocking and regular files only: a FIFO or device left at the
    // settings path must not hang the start.
    const UniqueFd fd(open(path.Path(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    struct stat info {};
    if (!fd || fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    FileBytes bytes{};
    if (read_full(fd.get(), bytes.data(), file_size) < file_size)
        return false;
    const float x = get_float(&bytes[0]);
    const float y = get_float(&bytes[4]);
    WIN_X = usable_edge(x, settings_window_width) ? x : default_left;
    WIN_Y = usable_edge(y, settings_window_height) ? y : default_top;
    backcolor = rgb_color{bytes[8], bytes[9], bytes[10], bytes[11]};
    WIN_W = WIN_X + WIN_W;
    WIN_H = WIN_Y + WIN_H;
    loaded = true;
    return true;
}

bool Getsettings(const std::string& name) {
    return Getsettings(name.c_str());
}

void Setsettings(const char* name) {
    BPath path;
    if (name == nullptr || !settings_path(name, true, &path)) {
        printf("can't set(fn)!\n");
        return;
    }
    FileBytes bytes{};
    put_float(WIN_X, &bytes[0]);
    put_float(WIN_Y, &bytes[4]);
    bytes[8] = backcolor.red;
    bytes[9] = backcolor.green;
    bytes[10] = backcolor.blue;
    bytes[11] = backcolor.alpha;

    // Written beside the file and renamed over it, so the file is always
    // either the old twelve bytes or the new ones.
    std::string target;
    if (const char* cause = replacement_target(path.Path(), &target)) {
        report_not_written(path.Path(), cause);
        return;
    }
    const std::filesystem::path target_path(target);
    remove_stale_temporaries(target_path.parent_path().string(), target_path.filename().string());
    AtomicFile file(target, 0644);
    if (file.InitCheck() != B_OK) {
        const int refused = file.error();
        if (refused == EACCES || refused == EPERM) {
            const int error = write_in_place(target, bytes);
            if (error == 0)
                return;
            if (error != ENOENT) {
                report_not_written(path.Path(), std::strerror(error));
                return;
            }
        }
        report_not_written(path.Path(), std::strerror(refused));
        return;
    }
    if (file.Write(bytes.data(), bytes.size()) != B_OK || file.Commit() != B_OK)
        report_not_written(path.Path(), std::strerror(file.error()));
}

void Setsettings(const std::string& name) {
    Setsettings(name.c_str());
}

void settings_start_up() {
    if (Getsettings(Getsetfile))
        return;
    Setsettings(Getsetfile);
    printf("Settings geschrieben..\n");
    Getsettings(Getsetfile);
}

void settings_reset() {
    Getsetfile = "Tincel_settings";
    WIN_X = default_left;
    WIN_Y = default_top;
    WIN_W = settings_window_width;
    WIN_H = settings_window_height;
    backcolor = default_backcolor;
    loaded = false;
}

BRect settings_window_frame() {
    if (loaded)
        return BRect(WIN_X, WIN_Y, WIN_W, WIN_H);
    return BRect(WIN_X, WIN_Y, WIN_X + settings_window_width, WIN_Y + settings_window_height);
}
