// SPDX-License-Identifier: MIT
#include "platform/x11/window/x11_connection.h"

#include "platform/support/program_name.h"
#include "platform/x11/port/atom_batch.h"
#include "platform/x11/window/display_scale.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>
#include <xcb/randr.h>
#include <xcb/shm.h>

namespace {

void print_open_failure() {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0')
        std::printf("%s: cannot open the display (DISPLAY is not set)\n", program_name());
    else
        std::printf("%s: cannot open the display \"%s\"\n", program_name(), display);
}

const xcb_screen_t* screen_number(xcb_connection_t* connection, int number) {
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem > 0; --number, xcb_screen_next(&it))
        if (number == 0)
            return it.data;
    return nullptr;
}

// Frames are 0xFFRRGGBB words: the root visual must take them as they are.
bool takes_our_pixels(xcb_connection_t* connection, const xcb_screen_t& screen) {
    if (screen.root_depth != 24)
        return false;
    bool format_found = false;
    const xcb_setup_t* setup = xcb_get_setup(connection);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    for (xcb_format_iterator_t it = xcb_setup_pixmap_formats_iterator(setup); it.rem > 0;
         xcb_format_next(&it))
        if (it.data->depth == 24)
            format_found = it.data->bits_per_pixel == 32;
    if (!format_found)
        return false;
    for (xcb_depth_iterator_t depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem > 0;
         xcb_depth_next(&depth))
        for (xcb_visualtype_iterator_t visual = xcb_depth_visuals_iterator(depth.data);
             visual.rem > 0; xcb_visualtype_next(&visual))
            if (visual.data->visual_id == screen.root_visual)
                return visual.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR &&
                       visual.data->red_mask == 0xff0000 && visual.data->green_mask == 0xff00 &&
                       visual.data->blue_mask == 0xff;
    return false;
}

} // namespace

std::unique_ptr<X11Connection> X11Connection::open(const std::function<void()>& meanwhile) {
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screen);
    if (xcb_connection_has_error(connection) != 0) {
        xcb_disconnect(connection);
        print_open_failure();
        return nullptr;
    }
    std::unique_ptr<X11Connection> opened(new X11Connection());
    opened->connection_ = connection;
    opened->port_.emplace(connection);
    opened->screen_ = screen_number(connection, screen);
    if (opened->screen_ == nullptr || !takes_our_pixels(connection, *opened->screen_)) {
        std::printf("%s: the display's screen is not a 24-bit true-colour screen\n",
                    program_name());
        return nullptr;
    }

    // Every question at once; the answers come back in one round trip.
    xcb_prefetch_extension_data(connection, &xcb_shm_id);
    xcb_prefetch_extension_data(connection, &xcb_randr_id); // for the window's placement
    const std::vector<xcb_intern_atom_cookie_t> atoms = ask_atoms(connection, atom_names);
    const xcb_get_property_cookie_t resources = xcb_get_property(
        connection, 0, opened->root(), XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, 1 << 16);
    // The caller's work goes on while the server answers.
    if (meanwhile) {
        xcb_flush(connection);
        meanwhile();
    }
    // Asking a server that lacks MIT-SHM (untrusted ssh -X clients see none)
    // would close the connection: frames then go by PutImage.
    const xcb_query_extension_reply_t* shm_extension =
        xcb_get_extension_data(connection, &xcb_shm_id);
    const bool shm_present = shm_extension != nullptr && shm_extension->present != 0;
    // The window's placement needs the monitors: asked now, its answer is
    // in when the window is made.
    const xcb_query_extension_reply_t* randr_extension =
        xcb_get_extension_data(connection, &xcb_randr_id);
    if (randr_extension != nullptr && randr_extension->present != 0)
        opened->monitors_asked_ = opened->ask_monitors();
    xcb_shm_query_version_cookie_t shm{};
    if (shm_present)
        shm = xcb_shm_query_version(connection);

    opened->atoms_ = Atoms(atoms_asked(connection, atoms));
    // Asked now and read after the first frame: no wait of its own. The root
    // tells us when a screen reader started later puts its bus there.
    const uint32_t root_events = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(connection, opened->root(), XCB_CW_EVENT_MASK, &root_events);
    opened->accessibility_bus_asked_ = xcb_get_property(
        connection, 0, opened->root(), opened->atoms_[Atom::at_spi_bus], XCB_ATOM_STRING, 0, 1024);
    std::optional<double> dpi;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection, resources, nullptr)) {
        const auto* text = static_cast<const char*>(xcb_get_property_value(reply));
        dpi = xft_dpi(
            std::string_view(text, static_cast<std::size_t>(xcb_get_property_value_length(reply))));
        std::free(reply);
    }
    opened->scale_ = display_scale(dpi, std::getenv("GDK_SCALE"));
    if (shm_present) {
        if (xcb_shm_query_version_reply_t* reply =
                xcb_shm_query_version_reply(connection, shm, nullptr)) {
            opened->has_shm_ = true;
            std::free(reply);
        }
    }
    if (opened->broken()) {
        print_open_failure();
        return nullptr;
    }
    return opened;
}

X11Connection::~X11Connection() {
    xcb_disconnect(connection_);
}

X11Connection::MonitorsAsked X11Connection::ask_monitors() const {
    // The server takes our version before the monitors, and a server older
    // than 1.5 answers the second with an error.
    const xcb_randr_query_version_cookie_t version = xcb_randr_query_version(connection_, 1, 5);
    return {version, xcb_randr_get_monitors(connection_, root(), 1)};
}

std::string X11Connection::accessibility_bus() {
    const xcb_get_property_cookie_t asked = accessibility_bus_asked_.value_or(xcb_get_property(
        connection_, 0, root(), atoms_[Atom::at_spi_bus], XCB_ATOM_STRING, 0, 1024));
    accessibility_bus_asked_.reset();
    std::string address;
    if (xcb_get_property_reply_t* reply = xcb_get_property_reply(connection_, asked, nullptr)) {
        if (reply->type == XCB_ATOM_STRING && reply->format == 8)
            address.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                           static_cast<std::size_t>(xcb_get_property_value_length(reply)));
        std::free(reply);
    }
    // Some writers keep the terminating zero.
    while (!address.empty() && address.back() == '\0')
        address.pop_back();
    return address;
}
