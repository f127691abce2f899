// SPDX-License-Identifier: MIT
// The pick on Xwayland, where the screen cannot be read: the desktop portal
// asked through the D-Bus module.
#include "platform/display/bus_module_loader.h"
#include "platform/display/portal_pick_relay.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/window/x11_display.h"
#include "platform/x11/window/x11_presenter.h"

#include <cstdio>

// No grab, crosshair or loupe: the compositor shows its own picker. The
// module is opened at the first pick that needs it.
std::optional<std::string> X11Display::start_portal_pick() {
    const bus_module* module = bus_module_instance();
    if (module == nullptr)
        return "the desktop portal cannot be reached without the D-Bus module";
    if (!portal_pick_)
        portal_pick_ = std::make_unique<PortalPickRelay>(*sink_);
    portal_pick_->start(*module, portal_parent_window());
    return std::nullopt;
}

// The portal's dialogs belong to the window with the focus, if one has it.
std::string X11Display::portal_parent_window() const {
    for (const auto& [id, surface] : surfaces_) {
        if (surface.focused && !surface.popup && !surface.destroyed) {
            char name[32];
            std::snprintf(name, sizeof name, "x11:%x", surface.window);
            return name;
        }
    }
    return "";
}
