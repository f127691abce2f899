// SPDX-License-Identifier: MIT
#include "platform/x11/pick/xwayland.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <xcb/randr.h>

namespace {

// Decides whether the server is Xwayland from two signs, the cheaper to trust first: RandR output
// names, then a one pixel read of the root. server_is_xwayland tries the read only when no name
// matched. output_names returns an empty list on each of its early exits, so a server without
// usable RandR still gets the second test. Replies come from xcb as malloc'd memory owned by the
// caller, which this deleter frees through Reply.
struct FreeReply {
    void operator()(void* reply) const { std::free(reply); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

constexpr uint8_t bad_match = 8;

std::vector<std::string> output_names(xcb_connection_t* c, xcb_window_t root) {
    std::vector<std::string> names;
    const xcb_query_extension_reply_t* randr = xcb_get_extension_data(c, &xcb_randr_id);
    if (randr == nullptr || randr->present == 0)
        return names;
    // GetScreenResourcesCurrent came with RandR 1.3.
    Reply<xcb_randr_query_version_reply_t> version(
        xcb_randr_query_version_reply(c, xcb_randr_query_version(c, 1, 3), nullptr));
    // The answer is the version the server will speak: 1.2 stops here with no names, while 1.3 or
    // a later major version goes on.
    if (!version || (version->major_version == 1 && version->minor_version < 3))
        return names;
    Reply<xcb_randr_get_screen_resources_current_reply_t> resources(
        xcb_randr_get_screen_resources_current_reply(
            c, xcb_randr_get_screen_resources_current(c, root), nullptr));
    if (!resources)
        return names;
    const xcb_randr_output_t* outputs =
        xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    // All asked before any answer is read: one round trip.
    std::vector<xcb_randr_get_output_info_cookie_t> asked;
    for (int i = 0; i < count; ++i)
        asked.push_back(xcb_randr_get_output_info(c, outputs[i], resources->config_timestamp));
    for (const xcb_randr_get_output_info_cookie_t cookie : asked) {
        Reply<xcb_randr_get_output_info_reply_t> info(
            xcb_randr_get_output_info_reply(c, cookie, nullptr));
        if (!info)
            continue;
        const auto* name =
            reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get()));
        // The name in the reply has no terminating zero, so its length must be passed along.
        names.emplace_back(
            name, static_cast<std::size_t>(xcb_randr_get_output_info_name_length(info.get())));
    }
    return names;
}

// Xwayland refuses GetImage on the root, whatever is shown there.
bool root_unreadable(xcb_connection_t* c, xcb_window_t root) {
    xcb_generic_error_t* error = nullptr;
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, 0, 0, 1, 1, ~0u), &error));
    // Only BadMatch counts. A read that works, another error, or a lost connection that leaves
    // error null all give false.
    const bool refused = error != nullptr && error->error_code == bad_match;
    std::free(error);
    return refused;
}

} // namespace

bool names_xwayland_output(const std::vector<std::string>& output_names) {
    return std::any_of(output_names.begin(), output_names.end(),
                       [](const std::string& name) { return name.starts_with("XWAYLAND"); });
}

bool server_is_xwayland(xcb_connection_t* connection, xcb_window_t root) {
    return names_xwayland_output(output_names(connection, root)) ||
           root_unreadable(connection, root);
}
