// SPDX-License-Identifier: MIT
#pragma once

// A port with no server behind it, for tests: every request is recorded as
// a value, and the replies come from what the test set up. Properties are
// kept as a server keeps them (ChangeProperty writes them, GetProperty reads
// and may delete them), so a test plays the other client by writing a
// property and handing the machine the PropertyNotify. The events a server
// would send back (PropertyNotify for changes, SelectionRequest for a
// conversion, what was sent) are queued too, for a test that lets two
// machines talk to each other. The keyboard's keymap is compiled from
// layout names by xkbcommon, from the system's keyboard data, as a server
// would hold it.

#include "platform/x11/port/xcb_port.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>

class FakeXcbPort final : public XcbPort {
public:
    enum class Call {
        create_window,
        destroy_window,
        select_events,
        get_property,
        change_property,
        delete_property,
        convert_selection,
        set_selection_owner,
        send_event,
        put_image,
        shm_put_image,
        grab_pointer,
        grab_keyboard,
        ungrab_pointer,
        ungrab,
        setup_xkb,
        device_keymap,
        flush,
        move_window,
        get_image,
        warp_pointer,
    };
    struct Request {
        Call call;
        xcb_window_t window = XCB_WINDOW_NONE; // the window acted on, or sent to; a device
        xcb_atom_t atom = XCB_ATOM_NONE;       // property, or selection; a put's width
        xcb_atom_t type = XCB_ATOM_NONE;       // property type, or target; its rows
        std::uint8_t format = 0;
        std::string data; // property bytes, or the event's 32 bytes
        int x = 0;        // a window's place, an image's corner, the warped pointer's
        int y = 0;
    };
    struct Property {
        xcb_atom_t type = XCB_ATOM_NONE;
        std::uint8_t format = 8;
        std::string value;
    };

    // The same atom for the same name, distinct for distinct names.
    xcb_atom_t atom(std::string_view name) {
        const auto [it, added] = atoms_.try_emplace(std::string(name), next_atom_);
        if (added)
            ++next_atom_;
        return it->second;
    }

    std::vector<xcb_atom_t> intern_atoms(std::span<const std::string_view> names) override {
        std::vector<xcb_atom_t> out;
        for (const std::string_view name : names)
            out.push_back(name == "STRING" ? xcb_atom_t{XCB_ATOM_STRING} : atom(name));
        return out;
    }
    std::size_t maximum_request_bytes() override { return max_request_bytes; }

    xcb_window_t create_hidden_window(xcb_window_t parent, std::uint32_t event_mask) override {
        const xcb_window_t window = next_window_++;
        live_.insert(window);
        record(Call::create_window, window, XCB_ATOM_NONE, parent);
        (void)event_mask;
        return window;
    }
    void destroy_window(xcb_window_t window) override {
        live_.erase(window);
        std::erase_if(properties, [&](const auto& p) { return p.first.first == window; });
        record(Call::destroy_window, window);
    }
    void select_events(xcb_window_t window, std::uint32_t event_mask) override {
        record(Call::select_events, window, XCB_ATOM_NONE, event_mask);
    }

    std::optional<PropertyReply> get_property(bool remove, xcb_window_t window, xcb_atom_t property,
                                              xcb_atom_t type, std::uint32_t offset,
                                              std::uint32_t units) override {
        record(Call::get_property, window, property, type, 0, {});
        if (gone.contains(window))
            return std::nullopt;
        // What another client does once this request is through, before
        // the next one of ours.
        struct AfterReply {
            std::function<void()>& then;
            ~AfterReply() {
                if (then)
                    std::exchange(then, nullptr)();
            }
        } after{after_get_property};
        const auto it = properties.find({window, property});
        if (it == properties.end())
            return PropertyReply{};
        const Property& p = it->second;
        PropertyReply reply;
        reply.type = p.type;
        reply.format = p.format;
        const std::size_t start = std::min<std::size_t>(std::size_t{offset} * 4, p.value.size());
        const std::size_t length =
            std::min<std::size_t>(std::size_t{units} * 4, p.value.size() - start);
        reply.value = p.value.substr(start, length);
        reply.bytes_after = static_cast<std::uint32_t>(p.value.size() - start - length);
        largest_property_read = std::max(largest_property_read, length);
        if (remove && reply.bytes_after == 0) {
            properties.erase(it);
            property_event(window, property, XCB_PROPERTY_DELETE);
        }
        return reply;
    }
    void change_property(std::uint8_t mode, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type, std::uint8_t format, std::uint32_t count,
                         const void* data) override {
        const std::string bytes(static_cast<const char*>(data), std::size_t{count} * (format / 8));
        record(Call::change_property, window, property, type, format, bytes);
        Property& p = properties[{window, property}];
        property_event(window, property, XCB_PROPERTY_NEW_VALUE);
        if (mode == XCB_PROP_MODE_APPEND)
            p.value += bytes;
        else
            p.value = bytes;
        p.type = type;
        p.format = format;
    }
    void delete_property(xcb_window_t window, xcb_atom_t property) override {
        if (properties.erase({window, property}) > 0)
            property_event(window, property, XCB_PROPERTY_DELETE);
        record(Call::delete_property, window, property);
    }

    void convert_selection(xcb_window_t requestor, xcb_atom_t selection, xcb_atom_t target,
                           xcb_atom_t property, xcb_timestamp_t time) override {
        xcb_selection_request_event_t request{};
        request.response_type = XCB_SELECTION_REQUEST;
        request.time = time;
        request.owner = selection_owner(selection);
        request.requestor = requestor;
        request.selection = selection;
        request.target = target;
        request.property = property;
        if (request.owner != XCB_WINDOW_NONE) {
            queue(request);
        } else {
            xcb_selection_notify_event_t refused{};
            refused.response_type = XCB_SELECTION_NOTIFY;
            refused.requestor = requestor;
            refused.selection = selection;
            refused.target = target;
            queue(refused);
        }
        record(Call::convert_selection, requestor, selection, target, 0,
               std::string(reinterpret_cast<const char*>(&property), sizeof property));
    }
    void set_selection_owner(xcb_window_t owner, xcb_atom_t selection, xcb_timestamp_t) override {
        record(Call::set_selection_owner, owner, selection);
        if (!refuse_selections)
            owners[selection] = owner;
    }
    xcb_window_t selection_owner(xcb_atom_t selection) override {
        const auto it = owners.find(selection);
        return it != owners.end() ? it->second : xcb_window_t{XCB_WINDOW_NONE};
    }

    void send_event(xcb_window_t to, std::uint32_t, const WireEvent& event) override {
        queue(event);
        record(Call::send_event, to, XCB_ATOM_NONE, XCB_ATOM_NONE, 0,
               std::string(event.data(), event.size()));
    }
    xcb_window_t child_at(xcb_window_t, xcb_window_t window, std::int16_t, std::int16_t) override {
        const auto it = children.find(window);
        return it != children.end() ? it->second : xcb_window_t{XCB_WINDOW_NONE};
    }
    xcb_gcontext_t create_gc(xcb_window_t) override { return next_window_++; }
    void free_gc(xcb_gcontext_t) override {}
    unsigned int put_image(xcb_window_t window, xcb_gcontext_t, std::uint16_t width,
                           std::uint16_t rows, std::int16_t top,
                           std::span<const std::uint8_t> bytes) override {
        record(Call::put_image, window, width, rows, 0,
               std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        (void)top;
        return ++sequence;
    }
    std::optional<ShmExtension> shm_extension() override { return shm; }
    xcb_shm_seg_t shm_attach(std::uint32_t) override { return refuse_shm ? 0 : next_window_++; }
    void shm_detach(xcb_shm_seg_t) override {}
    unsigned int shm_put_image(xcb_window_t window, xcb_gcontext_t, std::uint16_t width,
                               std::uint16_t height, xcb_shm_seg_t segment) override {
        record(Call::shm_put_image, window, width, height, 0,
               std::string(reinterpret_cast<const char*>(&segment), sizeof segment));
        return ++sequence;
    }
    std::uint8_t grab_pointer(xcb_window_t window, std::uint16_t, xcb_cursor_t cursor,
                              xcb_timestamp_t) override {
        record(Call::grab_pointer, window, cursor);
        return pointer_grab;
    }
    std::uint8_t grab_keyboard(xcb_window_t window, xcb_timestamp_t) override {
        record(Call::grab_keyboard, window);
        return keyboard_grab;
    }
    void grab_keyboard_async(xcb_window_t window, xcb_timestamp_t) override {
        record(Call::grab_keyboard, window);
    }
    void ungrab_pointer(xcb_timestamp_t) override { record(Call::ungrab_pointer); }
    void ungrab(xcb_timestamp_t) override { record(Call::ungrab); }
    xcb_cursor_t create_font_cursor(std::uint16_t, bool) override { return next_window_++; }
    void free_cursor(xcb_cursor_t) override {}
    std::optional<Pixel> pixel_at(xcb_window_t, std::int16_t x, std::int16_t y) override {
        const auto it = screen.find({x, y});
        if (it == screen.end())
            return std::nullopt;
        return Pixel{24, std::string(reinterpret_cast<const char*>(&it->second), 4), false};
    }
    xcb_window_t create_overlay_window(xcb_window_t root, std::int16_t x, std::int16_t y,
                                       std::uint16_t width, std::uint16_t height) override {
        const xcb_window_t window = next_window_++;
        live_.insert(window);
        record_at(x, y, Call::create_window, window, width, height, 0, std::to_string(root));
        return window;
    }
    void move_overlay_window(xcb_window_t window, std::int16_t x, std::int16_t y) override {
        record_at(x, y, Call::move_window, window);
    }
    // Pixels the screen map lacks read as black, as 32-bit words.
    std::optional<Image> image_of(xcb_window_t root, std::int16_t x, std::int16_t y,
                                  std::uint16_t width, std::uint16_t height) override {
        record_at(x, y, Call::get_image, root, width, height);
        Image image{24, 32, {}, false};
        for (int row = y; row < y + height; ++row)
            for (int column = x; column < x + width; ++column) {
                const auto it = screen.find({column, row});
                const std::uint32_t pixel = it != screen.end() ? it->second : 0;
                image.bytes.append(reinterpret_cast<const char*>(&pixel), 4);
            }
        return image;
    }
    std::optional<PointerPosition> pointer_position(xcb_window_t) override { return pointer; }
    void warp_pointer(xcb_window_t root, std::int16_t x, std::int16_t y) override {
        record_at(x, y, Call::warp_pointer, root);
        pointer = PointerPosition{x, y};
    }
    xcb_cursor_t theme_cursor(xcb_window_t, const char*) override { return theme_crosshair; }
    std::optional<XkbKeyboard> setup_xkb() override {
        record(Call::setup_xkb);
        return xkb;
    }
    XkbKeymapState device_keymap(xkb_context& context, std::int32_t device) override {
        record(Call::device_keymap, static_cast<xcb_window_t>(device));
        XkbKeymapState out;
        if (!keyboard_layout)
            return out;
        xkb_rule_names names{};
        names.layout = keyboard_layout->c_str();
        out.keymap.reset(xkb_keymap_new_from_names(&context, &names, XKB_KEYMAP_COMPILE_NO_FLAGS));
        if (out.keymap)
            out.state.reset(xkb_state_new(out.keymap.get()));
        return out;
    }
    void flush() override { record(Call::flush); }

    // The requests of one kind, oldest first.
    std::vector<Request> calls(Call call) const {
        std::vector<Request> out;
        std::copy_if(requests.begin(), requests.end(), std::back_inserter(out),
                     [&](const Request& r) { return r.call == call; });
        return out;
    }
    // The client messages sent, oldest first.
    std::vector<xcb_client_message_event_t> client_messages() const {
        std::vector<xcb_client_message_event_t> out;
        for (const Request& r : calls(Call::send_event)) {
            xcb_client_message_event_t event;
            std::memcpy(&event, r.data.data(), sizeof event);
            if ((event.response_type & 0x7F) == XCB_CLIENT_MESSAGE)
                out.push_back(event);
        }
        return out;
    }
    bool alive(xcb_window_t window) const { return live_.contains(window); }
    // The oldest event queued for the clients, taken off the queue.
    std::optional<xcb_generic_event_t> next_event() {
        if (events.empty())
            return std::nullopt;
        const xcb_generic_event_t event = events.front();
        events.pop_front();
        return event;
    }

    std::vector<Request> requests;
    // The most bytes one get_property has answered with: what a reader
    // held of a property at once.
    std::size_t largest_property_read = 0;
    // Run once, right after the next get_property has been answered.
    std::function<void()> after_get_property;
    std::deque<xcb_generic_event_t> events;
    std::map<std::pair<xcb_window_t, xcb_atom_t>, Property> properties;
    std::map<xcb_atom_t, xcb_window_t> owners;
    // child_at's answer for each window (the pointer's position aside).
    std::map<xcb_window_t, xcb_window_t> children;
    // Windows whose properties answer with an error.
    std::set<xcb_window_t> gone;
    bool refuse_selections = false;
    // MIT-SHM as the server offers it; a server elsewhere refuses to attach.
    std::optional<ShmExtension> shm = ShmExtension{100, 130};
    bool refuse_shm = false;
    // The grabs' answers (another client may hold the pointer or keyboard).
    std::uint8_t pointer_grab = XCB_GRAB_STATUS_SUCCESS;
    std::uint8_t keyboard_grab = XCB_GRAB_STATUS_SUCCESS;
    // The screen's pixels where it can be read, 0x00RRGGBB.
    std::map<std::pair<int, int>, std::uint32_t> screen;
    // XKB as the server offers it, and the core keyboard's layouts by
    // their names ("us", "us,ru"); nullopt: its keymap cannot be read.
    std::optional<XkbKeyboard> xkb = XkbKeyboard{85, 3};
    std::optional<std::string> keyboard_layout = "us";
    // Where the pointer is (nullopt: on another screen) and the cursor
    // theme's crosshair (None: no theme has one).
    std::optional<PointerPosition> pointer = PointerPosition{0, 0};
    xcb_cursor_t theme_crosshair = XCB_NONE;
    // The newest request's sequence number.
    unsigned int sequence = 0;
    std::size_t max_request_bytes = 256 * 1024;

private:
    template <typename Event> void queue(const Event& event) {
        static_assert(sizeof event <= 32);
        xcb_generic_event_t copy{};
        std::memcpy(&copy, &event, sizeof event);
        events.push_back(copy);
    }
    void property_event(xcb_window_t window, xcb_atom_t property, std::uint8_t state) {
        xcb_property_notify_event_t event{};
        event.response_type = XCB_PROPERTY_NOTIFY;
        event.window = window;
        event.atom = property;
        event.state = state;
        queue(event);
    }
    void record(Call call, xcb_window_t window = XCB_WINDOW_NONE, xcb_atom_t atom = XCB_ATOM_NONE,
                xcb_atom_t type = XCB_ATOM_NONE, std::uint8_t format = 0, std::string data = {}) {
        record_at(0, 0, call, window, atom, type, format, std::move(data));
    }
    void record_at(int x, int y, Call call, xcb_window_t window, xcb_atom_t atom = XCB_ATOM_NONE,
                   xcb_atom_t type = XCB_ATOM_NONE, std::uint8_t format = 0,
                   std::string data = {}) {
        requests.push_back(Request{call, window, atom, type, format, std::move(data), x, y});
    }

    std::map<std::string, xcb_atom_t, std::less<>> atoms_;
    xcb_atom_t next_atom_ = 1000;
    xcb_window_t next_window_ = 0x200001;
    std::set<xcb_window_t> live_;
};
