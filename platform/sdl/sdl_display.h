#pragma once

// The real display: one SDL2 window per surface, on X11 (also under
// XWayland, where drops of text work), presented in software. The display
// thread is the only thread that calls SDL's video and event functions (the
// wake thread only pushes the wake-up event, which SDL allows from any
// thread). It blocks in SDL_WaitEvent while a window is shown and on a
// condition variable otherwise; requests from other threads are queued and
// wake it.

#include "platform/app/display_backend.h"
#include "platform/app/drop_parts.h"
#include "platform/sdl/wake_thread.h"

#include <SDL.h>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

class SdlDisplay : public DisplayBackend {
public:
    SdlDisplay();
    ~SdlDisplay() override;
    SdlDisplay(const SdlDisplay&) = delete;
    SdlDisplay& operator=(const SdlDisplay&) = delete;

    status_t init_status() const override { return status_; }

    SurfaceId open_surface(const SurfaceSpec& layout, std::weak_ptr<DisplayClient> client) override;
    void present(SurfaceId surface, std::shared_ptr<const DisplayFrame> frame,
                 std::function<void()> presented) override;
    void set_visible(SurfaceId surface, bool visible) override;
    void move_surface(SurfaceId surface, BPoint left_top) override;
    void raise(SurfaceId surface) override;
    void close_surface(SurfaceId surface) override;

    // The display connection broke, noticed inside an Xlib call on a thread
    // that must not return into Xlib (it would exit the process): every
    // window is asked to close, so it stores its settings, and the calling
    // thread then sleeps until the process exits.
    [[noreturn]] void display_lost();

private:
    // A queued request. live is false when it cannot reach the display (gone,
    // never opened, shutting down): it is dropped, but a frame's presented()
    // still runs and a new window still hears that it must close.
    using Command = std::function<void(bool live)>;

    struct Surface {
        SDL_Window* window = nullptr;
        std::weak_ptr<DisplayClient> client;
        std::shared_ptr<const DisplayFrame> frame; // newest, shown again on expose
        BPoint position;
        bool visible = false;
        bool icon_set = false;
        SurfaceIcon icon;           // until it is set, after the first frame
        unsigned long x_window = 0; // its X11 window, to tell its destruction
    };

    // On the display thread.
    void run(std::promise<status_t>* opened);
    status_t open_display();
    void loop();
    void create_window(SurfaceId id, const SurfaceSpec& layout,
                       const std::weak_ptr<DisplayClient>& client);
    void show_frame(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                    std::function<void()> presented);
    void blit(Surface& surface);
    void handle_event(const SDL_Event& event);
    void handle_window_event(const SDL_WindowEvent& event);
    void handle_system_event(const SDL_SysWMEvent& event);
    Surface* surface_of(Uint32 window_id);
    void deliver(Uint32 window_id, BMessage message);
    void ask_all_to_close();
    bool any_visible() const;

    // On any thread.
    void post(Command command);
    void push_wake_event();

    status_t status_ = B_NO_INIT; // set before the constructor returns
    Uint32 wake_event_ = 0;

    std::mutex mutex_;
    std::condition_variable work_;
    std::deque<Command> commands_;
    // Every open surface's window, for closing them from any thread.
    std::map<SurfaceId, std::weak_ptr<DisplayClient>> clients_;
    std::function<void()> in_flight_; // presented() of the frame being blitted
    SurfaceId next_id_ = 1;
    bool stopping_ = false;
    bool stopped_ = false;
    bool lost_ = false;
    bool in_sdl_wait_ = false; // the display thread is (about to be) in SDL_WaitEvent
    bool wake_pending_ = false;

    // Display thread only.
    std::map<SurfaceId, Surface> surfaces_;
    DropParts drop_;
    int32 buttons_ = 0;
    bool close_pending_ = false; // a signal came before any window existed

    std::unique_ptr<WakeThread> waker_;
    std::thread thread_;
};
