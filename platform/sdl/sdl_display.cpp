#include "platform/sdl/sdl_display.h"

#include "platform/app/app_defs.h"
#include "platform/support/scoped_env.h"

#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <atomic>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

std::unique_ptr<DisplayBackend> make_display_backend() {
    return std::make_unique<SdlDisplay>();
}

std::string display_session_name() {
    // The X display as named, read without connecting; empty when unset.
    const char* display = std::getenv("DISPLAY");
    return display != nullptr ? display : "";
}

namespace {

// Console lines name the program as it was started, as Unix tools do.
const char* program_name() {
    return program_invocation_short_name;
}

// Xlib's IO error handler is process-wide and takes no user data.
std::atomic<SdlDisplay*> lost_display_target{nullptr};

int on_x_io_error(Display*) {
    if (SdlDisplay* display = lost_display_target.load())
        display->display_lost();
    return 0; // Xlib exits
}

// Protocol errors (a window destroyed by another client, then drawn to)
// must not end the process the way Xlib's default handler does: the
// window's destruction is seen as its close, and the settings are stored.
std::atomic<bool> x_errors_seen{false};

int on_x_error(Display*, XErrorEvent*) {
    x_errors_seen.store(true);
    return 0;
}

int32 button_bit(Uint8 button) {
    switch (button) {
    case SDL_BUTTON_LEFT:
        return 1;
    case SDL_BUTTON_RIGHT:
        return 2;
    case SDL_BUTTON_MIDDLE:
        return 4;
    default:
        return 0;
    }
}

int32 buttons_of(Uint32 state) {
    int32 buttons = 0;
    if ((state & SDL_BUTTON_LMASK) != 0)
        buttons |= 1;
    if ((state & SDL_BUTTON_RMASK) != 0)
        buttons |= 2;
    if ((state & SDL_BUTTON_MMASK) != 0)
        buttons |= 4;
    return buttons;
}

int32 modifiers_of(Uint16 mod) {
    int32 modifiers = 0;
    if ((mod & KMOD_SHIFT) != 0)
        modifiers |= B_SHIFT_KEY;
    if ((mod & KMOD_CTRL) != 0)
        modifiers |= B_CONTROL_KEY;
    return modifiers;
}

// The byte of a key the window handles by itself; 0 for others (printable
// keys, Space included, arrive as text input).
char key_byte(SDL_Keycode key) {
    switch (key) {
    case SDLK_TAB:
        return B_TAB;
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER:
        return B_ENTER;
    case SDLK_BACKSPACE:
        return B_BACKSPACE;
    case SDLK_ESCAPE:
        return B_ESCAPE;
    default:
        return 0;
    }
}

BPoint window_point(int x, int y) {
    return BPoint(static_cast<float>(x), static_cast<float>(y));
}

void print_open_failure() {
    const char* driver = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const char* display = std::getenv("DISPLAY");
    const bool x11 = driver != nullptr && std::string(driver) == "x11";
    if (x11 && (display == nullptr || display[0] == '\0'))
        std::printf("%s: cannot open the display (DISPLAY is not set)\n", program_name());
    else if (x11)
        std::printf("%s: cannot open the display \"%s\"\n", program_name(), display);
    else
        std::printf("%s: cannot open the display (%s)\n", program_name(), SDL_GetError());
}

// The window's icon, for the window manager.
void set_window_icon(SDL_Window* window, const SurfaceIcon& icon) {
    if (icon.width <= 0 || icon.height <= 0 ||
        icon.pixels.size() != static_cast<std::size_t>(icon.width) * icon.height)
        return;
    SDL_Surface* surface =
        SDL_CreateRGBSurfaceWithFormat(0, icon.width, icon.height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr)
        return;
    for (int y = 0; y < icon.height; ++y) {
        auto* row =
            reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
        for (int x = 0; x < icon.width; ++x)
            row[x] = icon.pixels[static_cast<std::size_t>(y * icon.width + x)];
    }
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// The class the desktop groups the window by. SDL names every window after
// one class read when the display opens; this one is the surface's own.
void set_window_class(const SDL_SysWMinfo& info, const std::string& window_class) {
    if (window_class.empty())
        return;
    std::string name = window_class;
    std::string class_name = window_class;
    XClassHint hint{name.data(), class_name.data()};
    XSetClassHint(info.info.x11.display, info.info.x11.window, &hint);
}

} // namespace

SdlDisplay::SdlDisplay() {
    std::promise<status_t> opened;
    std::future<status_t> result = opened.get_future();
    thread_ = std::thread([this, &opened] { run(&opened); });
    status_ = result.get();
    if (status_ != B_OK) {
        thread_.join();
        return;
    }
    waker_ = std::make_unique<WakeThread>(
        [this] {
            post([this](bool live) {
                if (live)
                    ask_all_to_close();
            });
        },
        [this] { push_wake_event(); });
}

SdlDisplay::~SdlDisplay() {
    bool lost = false;
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
        lost = lost_;
    }
    // Reached on the display thread itself only when the process exits
    // from there; a thread cannot wait for itself.
    if (thread_.get_id() == std::this_thread::get_id()) {
        waker_.reset();
        thread_.detach();
        return;
    }
    if (lost) {
        // The display thread (and perhaps the wake thread) sleep inside a
        // dead connection; the process ends around them.
        if (waker_)
            waker_->abandon();
        waker_.reset();
        if (thread_.joinable())
            thread_.detach();
        return;
    }
    // No wake-up may be pushed once the display thread has shut SDL down.
    waker_.reset();
    bool in_sdl_wait = false;
    {
        std::lock_guard guard(mutex_);
        in_sdl_wait = in_sdl_wait_;
    }
    work_.notify_all();
    if (in_sdl_wait) {
        SDL_Event event{};
        event.type = wake_event_;
        SDL_PushEvent(&event);
    }
    if (thread_.joinable())
        thread_.join();
}

void SdlDisplay::run(std::promise<status_t>* opened) {
    const status_t status = open_display();
    opened->set_value(status);
    if (status != B_OK)
        return;
    loop();
    for (auto& [id, surface] : surfaces_)
        SDL_DestroyWindow(surface.window);
    surfaces_.clear();
    // SDL's shutdown puts Xlib's default error handler back, which would
    // end the process with status 1 on errors still queued about a window
    // another client destroyed; then the connection closes with the process.
    if (!x_errors_seen.load())
        SDL_Quit();
}

status_t SdlDisplay::open_display() {
    // SDL2's native Wayland path delivers no text drops; XWayland does.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
    // Software presentation: no OpenGL stack is loaded.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // SIGINT and SIGTERM close the window the polite way (WakeThread).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Closing the window is reported once, as its close event.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // A colour tool has no business keeping the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");

    {
        // Xlib's input method for a UTF-8 locale parses the locale's whole
        // Compose table (half a megabyte) before the first frame; the window
        // takes digits and hex text only, so the C locale's serves.
        const ScopedEnv locale("LC_ALL", "C");
        // Without a session bus SDL's input-method probe would have libdbus
        // start one; no bus means no input-method service to find.
        const ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "disabled:", ScopedEnv::When::unset);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            print_open_failure();
            return B_ERROR;
        }
    }
    wake_event_ = SDL_RegisterEvents(1);
    SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
    SDL_EventState(SDL_DROPTEXT, SDL_ENABLE);
    SDL_EventState(SDL_DROPBEGIN, SDL_ENABLE);
    SDL_EventState(SDL_DROPCOMPLETE, SDL_ENABLE);
    SDL_StartTextInput();
    // A write to a dead display connection must fail, not end the process,
    // so that the lost display is seen and the windows close.
    std::signal(SIGPIPE, SIG_IGN);
    lost_display_target.store(this);
    XSetIOErrorHandler(on_x_io_error);
    XSetErrorHandler(on_x_error);
    // Raw X events, for a window destroyed by another client.
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
    return B_OK;
}

void SdlDisplay::loop() {
    for (;;) {
        std::deque<Command> batch;
        {
            std::unique_lock guard(mutex_);
            if (commands_.empty() && !stopping_ && !any_visible())
                work_.wait(guard, [&] { return stopping_ || !commands_.empty(); });
            batch.swap(commands_);
            if (batch.empty() && stopping_) {
                stopped_ = true;
                return;
            }
            in_sdl_wait_ = batch.empty();
        }
        SDL_Event event;
        if (!batch.empty()) {
            for (Command& command : batch)
                command(true);
        } else {
            const bool got = SDL_WaitEvent(&event) != 0;
            {
                std::unique_lock guard(mutex_);
                in_sdl_wait_ = false;
                wake_pending_ = false;
                // SDL cannot wait: wait for a request rather than spin.
                if (!got)
                    work_.wait(guard, [&] { return stopping_ || !commands_.empty(); });
            }
            if (got)
                handle_event(event);
        }
        while (SDL_PollEvent(&event) != 0)
            handle_event(event);
    }
}

void SdlDisplay::post(Command command) {
    bool wake = false;
    {
        std::unique_lock guard(mutex_);
        if (status_ != B_OK || lost_ || stopped_) {
            guard.unlock();
            command(false);
            return;
        }
        commands_.push_back(std::move(command));
        if (in_sdl_wait_ && !wake_pending_)
            wake = wake_pending_ = true;
    }
    work_.notify_one();
    if (wake && waker_)
        waker_->wake();
}

// On the wake thread.
void SdlDisplay::push_wake_event() {
    {
        std::lock_guard guard(mutex_);
        if (lost_)
            return;
    }
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
}

bool SdlDisplay::any_visible() const {
    for (const auto& [id, surface] : surfaces_)
        if (surface.visible)
            return true;
    return false;
}

SurfaceId SdlDisplay::open_surface(const SurfaceSpec& layout, std::weak_ptr<DisplayClient> client) {
    SurfaceId id = 0;
    {
        std::lock_guard guard(mutex_);
        id = next_id_++;
        clients_[id] = client;
    }
    post([this, id, layout, client](bool live) {
        if (live) {
            create_window(id, layout, client);
        } else if (const std::shared_ptr<DisplayClient> window = client.lock()) {
            window->deliver(BMessage(B_QUIT_REQUESTED));
        }
    });
    return id;
}

void SdlDisplay::create_window(SurfaceId id, const SurfaceSpec& layout,
                               const std::weak_ptr<DisplayClient>& client) {
    const Uint32 flags = SDL_WINDOW_HIDDEN | (layout.resizable ? SDL_WINDOW_RESIZABLE : 0);
    SDL_Window* window = SDL_CreateWindow(
        layout.title.c_str(), static_cast<int>(std::lround(layout.position.x)),
        static_cast<int>(std::lround(layout.position.y)), layout.width, layout.height, flags);
    if (window == nullptr) {
        std::printf("%s: cannot open a window (%s)\n", program_name(), SDL_GetError());
        // A window that cannot appear closes, so that the application ends.
        if (const std::shared_ptr<DisplayClient> owner = client.lock())
            owner->deliver(BMessage(B_QUIT_REQUESTED));
        return;
    }
    Surface& surface = surfaces_[id];
    surface.window = window;
    surface.client = client;
    surface.position = layout.position;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        surface.x_window = info.info.x11.window;
        set_window_class(info, layout.window_class);
    }
    surface.icon = layout.icon;
    if (close_pending_) {
        close_pending_ = false;
        if (const std::shared_ptr<DisplayClient> owner = client.lock())
            owner->deliver(BMessage(B_QUIT_REQUESTED));
    }
}

void SdlDisplay::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                         std::function<void()> presented) {
    post([this, id, frame = std::move(frame), presented = std::move(presented)](bool live) mutable {
        if (live)
            show_frame(id, std::move(frame), std::move(presented));
        else
            presented();
    });
}

void SdlDisplay::show_frame(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                            std::function<void()> presented) {
    const auto found = surfaces_.find(id);
    if (found != surfaces_.end() && frame) {
        found->second.frame = std::move(frame);
        // A lost display noticed during the blit still answers the frame.
        {
            std::lock_guard guard(mutex_);
            in_flight_ = std::move(presented);
        }
        blit(found->second);
        std::lock_guard guard(mutex_);
        presented = std::move(in_flight_);
        in_flight_ = nullptr;
    }
    if (presented)
        presented();
}

void SdlDisplay::blit(Surface& surface) {
    if (!surface.visible || !surface.frame)
        return;
    const DisplayFrame& frame = *surface.frame;
    if (frame.width <= 0 || frame.height <= 0 ||
        frame.pixels.size() <
            static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height))
        return;
    SDL_Surface* target = SDL_GetWindowSurface(surface.window);
    if (target == nullptr)
        return;
    if (SDL_MUSTLOCK(target) && SDL_LockSurface(target) != 0)
        return;
    SDL_ConvertPixels(std::min(frame.width, target->w), std::min(frame.height, target->h),
                      SDL_PIXELFORMAT_ARGB8888, frame.pixels.data(),
                      frame.width * static_cast<int>(sizeof(uint32)), target->format->format,
                      target->pixels, target->pitch);
    if (SDL_MUSTLOCK(target))
        SDL_UnlockSurface(target);
    SDL_UpdateWindowSurface(surface.window);
}

void SdlDisplay::set_visible(SurfaceId id, bool visible) {
    post([this, id, visible](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end())
            return;
        Surface& surface = found->second;
        surface.visible = visible;
        if (!visible) {
            SDL_HideWindow(surface.window);
            return;
        }
        SDL_ShowWindow(surface.window);
        blit(surface);
        // After the first frame: the icon is for the window manager only.
        if (!surface.icon_set) {
            surface.icon_set = true;
            set_window_icon(surface.window, surface.icon);
            surface.icon = {};
        }
    });
}

void SdlDisplay::move_surface(SurfaceId id, BPoint left_top) {
    post([this, id, left_top](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end())
            return;
        found->second.position = left_top;
        SDL_SetWindowPosition(found->second.window, static_cast<int>(std::lround(left_top.x)),
                              static_cast<int>(std::lround(left_top.y)));
    });
}

void SdlDisplay::raise(SurfaceId id) {
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (live && found != surfaces_.end())
            SDL_RaiseWindow(found->second.window);
    });
}

void SdlDisplay::close_surface(SurfaceId id) {
    {
        std::lock_guard guard(mutex_);
        clients_.erase(id);
    }
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (!live || found == surfaces_.end())
            return;
        SDL_DestroyWindow(found->second.window);
        surfaces_.erase(found);
    });
}

SdlDisplay::Surface* SdlDisplay::surface_of(Uint32 window_id) {
    for (auto& [id, surface] : surfaces_)
        if (SDL_GetWindowID(surface.window) == window_id)
            return &surface;
    // Events without a window (some drops) go to the newest one.
    if (window_id == 0 && !surfaces_.empty())
        return &surfaces_.rbegin()->second;
    return nullptr;
}

void SdlDisplay::deliver(Uint32 window_id, BMessage message) {
    if (Surface* surface = surface_of(window_id))
        if (const std::shared_ptr<DisplayClient> client = surface->client.lock())
            client->deliver(std::move(message));
}

void SdlDisplay::ask_all_to_close() {
    if (surfaces_.empty()) {
        close_pending_ = true;
        return;
    }
    for (auto& [id, surface] : surfaces_)
        if (const std::shared_ptr<DisplayClient> client = surface.client.lock())
            client->deliver(BMessage(B_QUIT_REQUESTED));
}

void SdlDisplay::handle_event(const SDL_Event& event) {
    switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        const int32 bit = button_bit(event.button.button);
        if (bit == 0)
            return;
        const bool down = event.type == SDL_MOUSEBUTTONDOWN;
        buttons_ = down ? (buttons_ | bit) : (buttons_ & ~bit);
        deliver(event.button.windowID,
                mouse_message(down ? B_MOUSE_DOWN : B_MOUSE_UP,
                              window_point(event.button.x, event.button.y), buttons_));
        return;
    }
    case SDL_MOUSEMOTION:
        buttons_ = buttons_of(event.motion.state);
        deliver(
            event.motion.windowID,
            mouse_message(B_MOUSE_MOVED, window_point(event.motion.x, event.motion.y), buttons_));
        return;
    case SDL_KEYDOWN: {
        const char byte = key_byte(event.key.keysym.sym);
        if (byte != 0)
            deliver(event.key.windowID,
                    key_message(std::string(1, byte), modifiers_of(event.key.keysym.mod)));
        return;
    }
    case SDL_TEXTINPUT:
        if (event.text.text[0] != '\0')
            deliver(event.text.windowID,
                    key_message(event.text.text, modifiers_of(SDL_GetModState())));
        return;
    case SDL_WINDOWEVENT:
        handle_window_event(event.window);
        return;
    case SDL_SYSWMEVENT:
        handle_system_event(event.syswm);
        return;
    case SDL_QUIT:
        ask_all_to_close();
        return;
    case SDL_DROPBEGIN:
        drop_ = DropParts();
        return;
    case SDL_DROPTEXT:
    case SDL_DROPFILE:
        if (event.drop.file != nullptr) {
            if (event.type == SDL_DROPTEXT)
                drop_.add_text(event.drop.file);
            else
                drop_.add_file(event.drop.file);
            SDL_free(event.drop.file);
        }
        return;
    case SDL_DROPCOMPLETE: {
        BMessage message = drop_.message();
        drop_ = DropParts();
        if (message.what != 0)
            deliver(event.drop.windowID, std::move(message));
        return;
    }
    default:
        return;
    }
}

void SdlDisplay::handle_system_event(const SDL_SysWMEvent& event) {
    if (event.msg == nullptr || event.msg->subsystem != SDL_SYSWM_X11)
        return;
    const XEvent& x_event = event.msg->msg.x11.event;
    if (x_event.type != DestroyNotify)
        return;
    for (auto& [id, surface] : surfaces_) {
        if (surface.x_window != 0 && surface.x_window == x_event.xdestroywindow.window) {
            // Destroyed by another client: closed without asking, so the
            // window quits the way a close does (and stores its settings).
            surface.x_window = 0;
            // SDL's wake-ups go to a live window: with none, wait for
            // requests instead (see loop()).
            surface.visible = false;
            if (const std::shared_ptr<DisplayClient> client = surface.client.lock())
                client->deliver(BMessage(B_QUIT_REQUESTED));
        }
    }
}

void SdlDisplay::handle_window_event(const SDL_WindowEvent& event) {
    Surface* surface = surface_of(event.windowID);
    if (surface == nullptr)
        return;
    switch (event.event) {
    case SDL_WINDOWEVENT_EXPOSED:
        // The server keeps no copy of the window's content.
        blit(*surface);
        return;
    case SDL_WINDOWEVENT_MOVED: {
        const BPoint where(static_cast<float>(event.data1), static_cast<float>(event.data2));
        if (where == surface->position)
            return;
        surface->position = where;
        BMessage message(B_WINDOW_MOVED);
        message.AddPoint("where", where);
        deliver(event.windowID, std::move(message));
        return;
    }
    case SDL_WINDOWEVENT_CLOSE:
        deliver(event.windowID, BMessage(B_QUIT_REQUESTED));
        return;
    default:
        return;
    }
}

void SdlDisplay::display_lost() {
    std::deque<Command> dropped;
    std::function<void()> in_flight;
    std::vector<std::shared_ptr<DisplayClient>> windows;
    bool first = false;
    {
        std::lock_guard guard(mutex_);
        first = !lost_;
        lost_ = true;
        dropped.swap(commands_);
        in_flight = std::move(in_flight_);
        in_flight_ = nullptr;
        if (first)
            for (const auto& [id, client] : clients_)
                if (std::shared_ptr<DisplayClient> window = client.lock())
                    windows.push_back(std::move(window));
    }
    if (first)
        std::printf("%s: lost the connection to the display\n", program_name());
    if (in_flight)
        in_flight();
    for (Command& command : dropped)
        command(false);
    for (const std::shared_ptr<DisplayClient>& window : windows)
        window->deliver(BMessage(B_QUIT_REQUESTED));
    windows.clear();
    for (;;)
        pause();
}
