#include "store/settings.h"

#include "platform/storage/find_directory.h"
#include "platform/storage/path.h"

#include <array>
#include <cerrno>
#include <chrono>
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

bool write_all(int fd, const std::uint8_t* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

// The file the name stands for: a link's target is replaced, not the link.
std::string replacement_target(const std::string& path) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    std::unique_ptr<char, decltype(&free)> real(realpath(path.c_str(), nullptr), &free);
    return real ? std::string(real.get()) : path;
}

// A stored coordinate is used as it stands unless it could not carry a
// window at all: NaN, infinity, or so large that adding the window's size
// to it no longer gives that size (the frame would have none).
bool usable_edge(float edge, float size) {
    return std::isfinite(edge) && (edge + size) - edge == size;
}

// The temporary a write goes through: hidden, and named so that it can be
// told from any file of the user's ("Tincel_settings.backup" is theirs).
std::string temporary_prefix(const std::filesystem::path& target) {
    return "." + target.filename().string() + ".tmp-";
}

// Temporaries of writes that were killed before their rename; one older
// than a minute belongs to no write still running.
void remove_stale_temporaries(const std::string& target) {
    const std::filesystem::path path(target);
    const std::string prefix = temporary_prefix(path);
    std::error_code error;
    const auto now = std::filesystem::file_time_type::clock::now();
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path(), error)) {
        const std::string name = entry.path().filename().string();
        if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::error_code ignored;
        const auto written = std::filesystem::last_write_time(entry.path(), ignored);
        if (!ignored && entry.is_regular_file(ignored) && now - written > std::chrono::minutes(1))
            std::filesystem::remove(entry.path(), ignored);
    }
}

} // namespace

bool Getsettings(const char* name) {
    BPath path;
    if (name == nullptr || !settings_path(name, false, &path))
        return false;
    // Non-blocking and regular files only: a FIFO or device left at the
    // settings path must not hang the start.
    const int fd = open(path.Path(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return false;
    }
    FileBytes bytes{};
    std::size_t got = 0;
    while (got < file_size) {
        const ssize_t n = read(fd, bytes.data() + got, file_size - got);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    close(fd);
    if (got < file_size)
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
    const std::string target = replacement_target(path.Path());
    remove_stale_temporaries(target);
    const std::filesystem::path target_path(target);
    std::string temp =
        (target_path.parent_path() / (temporary_prefix(target_path) + "XXXXXX")).string();
    const int fd = mkstemp(temp.data());
    if (fd < 0)
        return;
    bool ok = fchmod(fd, 0644) == 0 && write_all(fd, bytes.data(), bytes.size()) && fsync(fd) == 0;
    ok = close(fd) == 0 && ok;
    if (!ok || rename(temp.c_str(), target.c_str()) != 0)
        unlink(temp.c_str());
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
