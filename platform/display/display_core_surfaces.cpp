// SPDX-License-Identifier: MIT
// The surfaces' requests, the pop-ups' grab order and the screen pick.
#include "platform/app/app_defs.h"
#include "platform/display/display_core.h"

// Carries out the windows' requests against the driver: opening, frames, visibility, moves,
// closing, drags and the screen pick. Work is posted and looks the surface up again when it runs,
// because the surface may have gone since the call. Shown pop-ups pass one grab among themselves,
// the newest first, and picking_ names the single surface whose pick is under way.
SurfaceId DisplayCore::open_surface(const SurfaceLayout& layout,
                                    std::weak_ptr<DisplayClient> client) {
    SurfaceId id = 0;
    {
        // The id is given and the client recorded before the work is posted, so the caller can use
        // the id at once and its later requests queue behind the opening.
        std::lock_guard guard(mutex_);
        id = next_id_++;
        clients_[id] = client;
    }
    post([this, id, layout, client](bool live) {
        if (!live) {
            if (const std::shared_ptr<DisplayClient> window = client.lock())
                window->deliver(BMessage(B_QUIT_REQUESTED));
            return;
        }
        Surface& surface = surfaces_[id];
        surface.client = client;
        surface.popup = layout.popup;
        driver_->create_surface(id, layout);
        if (bridge_ != nullptr && bridge_wanted_)
            deliver(surface, BMessage(B_ACCESSIBILITY_ON));
        // A quit asked for before there was a window is kept for the first one to open. Clearing
        // the flag keeps the next window from being closed too.
        if (close_pending_) {
            close_pending_ = false;
            deliver(surface, BMessage(B_QUIT_REQUESTED));
        }
    });
    return id;
}

// Null for an unknown or destroyed surface. The pointer leads into surfaces_, so it must not be
// used after the entry is erased.
DisplayCore::Surface* DisplayCore::live_surface(SurfaceId id) {
    const auto found = surfaces_.find(id);
    return found != surfaces_.end() && !found->second.destroyed ? &found->second : nullptr;
}

void DisplayCore::present(SurfaceId id, std::shared_ptr<const DisplayFrame> frame,
                          std::function<void()> presented) {
    post([this, id, frame = std::move(frame), presented = std::move(presented)](bool live) mutable {
        // The callback runs even when the frame cannot be shown, so a caller waiting for it is not
        // left hanging.
        if (!live || live_surface(id) == nullptr) {
            presented();
            return;
        }
        driver_->present(id, std::move(frame), [this, presented = std::move(presented)] {
            presented();
            frame_presented();
        });
    });
}

void DisplayCore::set_visible(SurfaceId id, bool visible) {
    post([this, id, visible](bool live) {
        Surface* surface = live ? live_surface(id) : nullptr;
        if (surface == nullptr)
            return;
        if (surface->popup && visible)
            show_popup(id, *surface);
        else if (surface->popup)
            hide_popup(id, *surface);
        else if (visible)
            driver_->show(id);
        else
            driver_->hide(id);
    });
}

// A menu takes every press and key while it is shown, so that a press
// anywhere else closes it.
void DisplayCore::show_popup(SurfaceId id, Surface& surface) {
    surface.shown = true;
    driver_->show(id);
    // The driver may refuse the grab. Keeping its answer means that hiding or closing releases
    // only a grab that was really taken.
    surface.grabbed = driver_->grab_for_popup(id);
}

void DisplayCore::hide_popup(SurfaceId id, Surface& surface) {
    surface.shown = false;
    // Read before release_grab clears it. A pop-up that held no grab must not cause another one to
    // grab.
    const bool had_grab = surface.grabbed;
    release_grab(surface);
    driver_->hide(id);
    if (had_grab)
        grab_newest_popup();
}

void DisplayCore::release_grab(Surface& surface) {
    if (!surface.grabbed)
        return;
    surface.grabbed = false;
    driver_->release_popup_grab();
}

void DisplayCore::grab_newest_popup() {
    // Ids rise with each opening, so walking from the end meets the newest first: with 2, 3 and 4
    // shown, hiding 4 gives the grab to 3.
    for (auto surface = surfaces_.rbegin(); surface != surfaces_.rend(); ++surface)
        if (surface->second.popup && surface->second.shown && !surface->second.destroyed) {
            surface->second.grabbed = driver_->grab_for_popup(surface->first);
            return;
        }
}

void DisplayCore::move_surface(SurfaceId id, BPoint left_top) {
    post([this, id, left_top](bool live) {
        if (live && live_surface(id) != nullptr)
            driver_->move(id, left_top);
    });
}

void DisplayCore::raise(SurfaceId id) {
    post([this, id](bool live) {
        if (live && live_surface(id) != nullptr)
            driver_->raise(id);
    });
}

void DisplayCore::close_surface(SurfaceId id) {
    {
        // The client is forgotten during the call itself, so connection_lost no longer collects
        // this window even if the posted work has not run yet.
        std::lock_guard guard(mutex_);
        clients_.erase(id);
    }
    {
        // What waited for the window is dropped with it.
        const std::lock_guard guard(accessible_waiting_mutex_);
        accessible_waiting_.erase(id);
    }
    post([this, id](bool live) {
        const auto found = surfaces_.find(id);
        if (found == surfaces_.end())
            return;
        Surface& surface = found->second;
        // Both values are copied out because the entry is erased before they are last used.
        const bool window_alive = live && !surface.destroyed;
        const bool had_grab = surface.grabbed;
        surface.shown = false;
        if (window_alive)
            release_grab(surface);
        // Its pick goes with it: the pointer is given back.
        if (picking_ == id) {
            if (live)
                driver_->abandon_pick();
            picking_.reset();
        }
        // Erased before the grab is passed on, so grab_newest_popup cannot choose the surface that
        // is closing.
        surfaces_.erase(found);
        if (bridge_ != nullptr && bridge_wanted_) {
            bus_module_->a11y_close(bridge_, id);
            surface_caught_up(id);
        }
        driver_->destroy_surface(id, window_alive);
        if (window_alive && had_grab)
            grab_newest_popup();
    });
}

void DisplayCore::start_drag(SurfaceId id, ClipboardContent content) {
    post([this, id, content = std::move(content)](bool live) mutable {
        const Surface* surface = live ? live_surface(id) : nullptr;
        // Released before the drag could start: there is nothing to drag.
        if (surface == nullptr || (surface->buttons & 1) == 0)
            return;
        driver_->start_drag(id, std::move(content));
    });
}

void DisplayCore::pick_screen_colour(SurfaceId id) {
    post([this, id](bool live) {
        Surface* surface = live ? live_surface(id) : nullptr;
        if (surface == nullptr || picking_)
            return;
        // A value here is the reason for refusal. The window gets B_ERROR with it, and picking_
        // stays empty so that a later pick can start.
        if (const std::optional<std::string> refused = driver_->start_pick()) {
            deliver(*surface, screen_pick_message(B_ERROR, {}, *refused));
            return;
        }
        picking_ = id;
    });
}

void DisplayCore::pick_resting(rgb_color colour) {
    if (!picking_)
        return;
    BMessage message(B_PICK_RESTING);
    const uint8 bytes[4] = {colour.red, colour.green, colour.blue, 255};
    message.AddData("RGBColor", B_RGB_COLOR_TYPE, bytes, sizeof bytes);
    deliver_to(*picking_, std::move(message));
}

void DisplayCore::pick_ended(status_t status, rgb_color colour, const std::string& reason) {
    std::optional<SurfaceId> id;
    // Emptied before the answer goes out, so a second end finds no pick and sends nothing.
    id.swap(picking_);
    if (id)
        deliver_to(*id, screen_pick_message(status, colour, reason));
}
