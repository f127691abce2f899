// SPDX-License-Identifier: MIT
#include "app/pick_command.h"

#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/copy_format.h"
#include "colour/notation.h"
#include "platform/app/app_defs.h"
#include "platform/app/display_backend.h"
#include "platform/app/message.h"
#include "platform/app/single_launch.h"
#include "resources/identity.h"
#include "store/copy_formats_file.h"
#include "store/recent_colours.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <memory>
#include <mutex>
#include <unistd.h>

namespace {

// Where the display's answer to the pick lands: no window, only the one
// message waited for.
class PickAnswer : public DisplayClient {
public:
    void deliver(BMessage message) override {
        if (message.what != B_SCREEN_PICKED)
            return;
        std::lock_guard guard(mutex_);
        answer_ = std::move(message);
        arrived_.notify_all();
    }
    BMessage wait() {
        std::unique_lock guard(mutex_);
        arrived_.wait(guard, [this] { return answer_.has_value(); });
        return *answer_;
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::optional<BMessage> answer_;
};

// The clipboard's holder, forked before the display is opened: it waits
// for the picked colour on the pipe ("TEXT\nRRGGBB\n"), takes the clipboard
// on a connection of its own and lets it go only when another program takes
// it, the display goes, or the bound has passed.
[[noreturn]] void hold_clipboard(int from_picker) {
    setsid();
    const int nothing = open("/dev/null", O_RDWR);
    if (nothing >= 0) {
        for (const int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
            dup2(nothing, fd);
        if (nothing > STDERR_FILENO)
            close(nothing);
    }
    std::string said;
    char buffer[256];
    for (ssize_t got; (got = read(from_picker, buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 || said.size() > 1024)
            _exit(1);
        said.append(buffer, static_cast<std::size_t>(got));
    }
    close(from_picker);
    const std::size_t end = said.find('\n');
    if (end == std::string::npos || said.size() < end + 8)
        _exit(0); // no colour was picked
    rgb_color colour{};
    txt2col(said.substr(end + 1, 6), &colour);
    colour.alpha = 255;
    ClipboardContent content;
    content.text = said.substr(0, end);
    content.colour = colour;
    DisplayBackend& display = display_backend();
    if (display.init_status() != B_OK)
        _exit(1);
    std::promise<bool> held;
    display.write_clipboard(ClipboardName::clipboard, content,
                            [&held](bool taken) { held.set_value(taken); });
    if (!held.get_future().get())
        _exit(1);
    std::promise<void> lost;
    display.watch_clipboard_loss(ClipboardName::clipboard, [&lost] { lost.set_value(); });
    lost.get_future().wait_for(copy_held_at_most);
    _exit(0);
}

} // namespace

std::optional<std::string> picked_colour_text(rgb_color colour, const std::string& format) {
    if (format == "hex")
        return hash_hex(colour);
    if (format == "rgb")
        return rgb_function_text(colour);
    if (format == "hsl")
        return hsl_text(colour);
    if (format == "hsv")
        return hsv_text(colour);
    if (format == "oklch")
        return oklch_text(colour);
    if (format == "decimal")
        return decimal_text(colour);
    if (format == "name")
        return nearest_cwn(colour, nullptr);
    return std::nullopt;
}

int run_pick_command(const std::string& format, bool copy) {
    // A form of the user's own copy formats goes by its label. Their file's
    // complaints go to standard error with the rest.
    std::optional<std::string> own_pattern;
    if (!picked_colour_text({}, format)) {
        std::fflush(stdout);
        const int saved = dup(STDOUT_FILENO);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        CopyFormatsFile own(copy_formats_path());
        for (const CopyFormat& known : own.formats())
            if (known.label == format)
                own_pattern = known.pattern;
        std::fflush(stdout);
        dup2(saved, STDOUT_FILENO);
        close(saved);
        if (!own_pattern) {
            std::fprintf(stderr, "swatchwell: unknown format '%s' (see swatchwell --help)\n",
                         format.c_str());
            return 2;
        }
    }
    // The holder is forked while this process has one thread and no
    // display; it hears of the colour over a pipe.
    int to_holder = -1;
    if (copy) {
        int pipe_ends[2];
        std::fflush(nullptr);
        if (pipe2(pipe_ends, O_CLOEXEC) != 0) {
            std::perror("swatchwell");
            return 1;
        }
        const pid_t holder = fork();
        if (holder == 0) {
            close(pipe_ends[1]);
            hold_clipboard(pipe_ends[0]);
        }
        close(pipe_ends[0]);
        if (holder < 0) {
            std::perror("swatchwell");
            close(pipe_ends[1]);
            return 1;
        }
        to_holder = pipe_ends[1];
    }
    // Standard output carries the colour alone: whatever the platform says
    // meanwhile (no display, an X error) goes to standard error.
    std::fflush(stdout);
    const int colour_out = dup(STDOUT_FILENO);
    if (colour_out < 0 || dup2(STDERR_FILENO, STDOUT_FILENO) < 0) {
        std::perror("swatchwell");
        return 1;
    }
    DisplayBackend& display = display_backend();
    if (display.init_status() != B_OK) {
        std::fflush(stdout);
        close(colour_out);
        if (to_holder >= 0)
            close(to_holder);
        return 1;
    }
    // An unmapped surface for the answer (and, under XWayland, for the
    // desktop portal's dialog to belong to).
    auto answer = std::make_shared<PickAnswer>();
    SurfaceLayout layout;
    layout.width = 1;
    layout.height = 1;
    layout.title = "Swatchwell";
    const SurfaceId surface = display.open_surface(layout, answer);
    display.pick_screen_colour(surface);
    const BMessage picked = answer->wait();
    display.close_surface(surface);

    int32 status = B_ERROR;
    picked.FindInt32("status", &status);
    const void* data = nullptr;
    ssize_t size = 0;
    if (status == B_OK && picked.FindData("RGBColor", B_RGB_COLOR_TYPE, &data, &size) == B_OK &&
        size == 4) {
        const auto* bytes = static_cast<const uint8*>(data);
        const rgb_color colour{bytes[0], bytes[1], bytes[2], 255};
        const std::string line = (own_pattern ? expand_copy_format(*own_pattern, colour)
                                              : *picked_colour_text(colour, format)) +
                                 "\n";
        // A running window takes it as its own pick and keeps it among its
        // recent colours; without one the command keeps it there itself.
        if (!hand_picked_colour(app_signature, display_session_name(), colour))
            RecentColours(recent_colours_path()).add(colour);
        if (to_holder >= 0) {
            const std::string told = line + get_colhexdata(colour) + "\n";
            if (write(to_holder, told.data(), told.size()) != static_cast<ssize_t>(told.size()))
                std::fprintf(stderr, "swatchwell: the colour could not be put on the clipboard\n");
            close(to_holder);
        }
        const bool written =
            write(colour_out, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(colour_out);
        return written ? 0 : 1;
    }
    if (to_holder >= 0)
        close(to_holder); // nothing picked: the holder goes
    close(colour_out);
    if (status != B_CANCELED) {
        const char* reason = nullptr;
        if (picked.FindString("reason", &reason) != B_OK)
            reason = "the display did not answer";
        std::fprintf(stderr, "swatchwell: cannot pick a colour from the screen: %s\n", reason);
    }
    return 1;
}
