// SPDX-License-Identifier: MIT
#include "app/pick_command.h"

#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/app/app_defs.h"
#include "platform/app/display_backend.h"
#include "platform/app/message.h"

#include <condition_variable>
#include <cstdio>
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

int run_pick_command(const std::string& format) {
    if (!picked_colour_text({}, format)) {
        std::fprintf(stderr, "swatchwell: unknown format '%s' (see swatchwell --help)\n",
                     format.c_str());
        return 2;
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
        return 1;
    }
    // An unmapped surface for the answer (and, under XWayland, for the
    // desktop portal's dialog to belong to).
    auto answer = std::make_shared<PickAnswer>();
    SurfaceSpec spec;
    spec.width = 1;
    spec.height = 1;
    spec.title = "Swatchwell";
    const SurfaceId surface = display.open_surface(spec, answer);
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
        const std::string line = *picked_colour_text(colour, format) + "\n";
        const bool written =
            write(colour_out, line.data(), line.size()) == static_cast<ssize_t>(line.size());
        close(colour_out);
        return written ? 0 : 1;
    }
    close(colour_out);
    if (status != B_CANCELED) {
        const char* reason = nullptr;
        if (picked.FindString("reason", &reason) != B_OK)
            reason = "the display did not answer";
        std::fprintf(stderr, "swatchwell: cannot pick a colour from the screen: %s\n", reason);
    }
    return 1;
}
