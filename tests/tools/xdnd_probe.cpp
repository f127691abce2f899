// SPDX-License-Identifier: MIT
// A bare xcb window with an XdndTarget, an XdndSource, a SelectionOwner and
// a SelectionRequester, printing what they deliver, for end-to-end tests of
// those classes with real X clients.
//
//   xdnd_probe [X,Y]      the window's root position (default 40,60)
//
// Prints "window ID" once it is mapped, then one block per drop:
//   drop at X,Y root X,Y
//   text SIZE FIRST-LINE        (first line cut at 40 bytes)
//   file PATH
//   colour R,G,B,A
//   end
// Commands on standard input, one a line:
//   own clipboard|primary TEXT       -> "owned" or "not owned"
//   own-repeat clipboard N TEXT      TEXT repeated N times
//   own-colour clipboard R,G,B,A     -> "owned"
//   paste clipboard|primary          -> "paste STATUS" and the content lines, "end"
//   drag X,Y TEXT                    drags TEXT to root X,Y and drops: "drag OUTCOME"
//   drag-colour X,Y R,G,B,A          the same with a colour
//   ping                             -> "pong"

#include "platform/x11/dnd/xdnd_source.h"
#include "platform/x11/dnd/xdnd_target.h"
#include "platform/x11/selection/selection_owner.h"
#include "platform/x11/selection/selection_requester.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <sstream>
#include <string>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

// Runs one poll loop that feeds X events, deadlines and typed commands to four drag and selection
// objects sharing one connection. Probe's constructor makes the connection, the window, the port
// and the atoms before these objects, which are built from them. A command starts a paste or a
// drag, and the outcome is printed by the callback given to the object, not by the command itself.
// Requests made by commands are flushed on the loop's next pass.
void print_content(const TransferContent& content) {
    for (const std::string& text : content.texts) {
        // Without a newline find() gives npos, so the minimum is 40. "ab\ncd" is cut at 2 and
        // prints as "text 5 ab": the size is that of the whole text.
        std::string first = text.substr(0, std::min(text.find('\n'), std::size_t{40}));
        std::printf("text %zu %s\n", text.size(), first.c_str());
    }
    for (const std::string& file : content.files)
        std::printf("file %s\n", file.c_str());
    if (content.colour)
        std::printf("colour %u,%u,%u,%u\n", content.colour->red, content.colour->green,
                    content.colour->blue, content.colour->alpha);
    std::printf("end\n");
}

const char* outcome_name(DragOutcome outcome) {
    switch (outcome) {
    case DragOutcome::dropped:
        return "dropped";
    case DragOutcome::refused:
        return "refused";
    case DragOutcome::cancelled:
        return "cancelled";
    case DragOutcome::timed_out:
        return "timed_out";
    }
    // There is no default case, so a compiler can warn when an enumerator is added; this line
    // covers a value outside the enum.
    return "?";
}

const char* status_name(TransferStatus status) {
    switch (status) {
    case TransferStatus::received:
        return "received";
    case TransferStatus::refused:
        return "refused";
    case TransferStatus::too_large:
        return "too_large";
    case TransferStatus::timed_out:
        return "timed_out";
    }
    return "?";
}

// "R,G,B,A" from the rest of a command.
ColourChannels read_channels(std::istringstream& words) {
    ColourChannels c;
    char comma;
    words >> c.red >> comma >> c.green >> comma >> c.blue >> comma >> c.alpha;
    return c;
}

// An empty or unknown word gives nullopt, which command() checks before it uses the name.
std::optional<SelectionName> selection_named(const std::string& word) {
    if (word == "clipboard")
        return SelectionName::clipboard;
    if (word == "primary")
        return SelectionName::primary;
    return std::nullopt;
}

class Probe {
public:
    Probe(std::int16_t x, std::int16_t y) {
        connection_ = xcb_connect(nullptr, nullptr);
        // xcb_connect returns a connection object even when it fails, so the error has to be asked
        // for here.
        if (xcb_connection_has_error(connection_)) {
            std::printf("cannot open the display\n");
            std::exit(1);
        }
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        // The values must follow the order of the mask's bits, background before event mask.
        // Structure events bring the ConfigureNotify and MapNotify that handle() waits for.
        const std::uint32_t values[] = {screen->white_pixel, XCB_EVENT_MASK_STRUCTURE_NOTIFY};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, x, y, 240, 160, 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_EVENT_MASK, values);
        const std::string title = "xdnd probe";
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME,
                            XCB_ATOM_STRING, 8, static_cast<std::uint32_t>(title.size()),
                            title.data());
        port_ = std::make_unique<XcbConnectionPort>(connection_);
        atoms_ = Atoms::intern(*port_);
        target_ = std::make_unique<XdndTarget>(*port_, atoms_, root_, window_, [](XdndDrop drop) {
            std::printf("drop at %d,%d root %d,%d\n", drop.x, drop.y, drop.root_x, drop.root_y);
            print_content(drop.content);
        });
        // This is the place asked for; handle() corrects it when a ConfigureNotify arrives.
        target_->set_window_origin(x, y);
        source_ =
            std::make_unique<XdndSource>(*port_, atoms_, root_, window_, [](DragOutcome outcome) {
                std::printf("drag %s\n", outcome_name(outcome));
            });
        owner_ = std::make_unique<SelectionOwner>(*port_, atoms_, root_);
        requester_ =
            std::make_unique<SelectionRequester>(*port_, atoms_, root_, [](SelectionResult result) {
                std::printf("paste %s\n", status_name(result.status));
                print_content(result.content);
            });
        xcb_map_window(connection_, window_);
        xcb_flush(connection_);
    }

    // Serves until the connection fails. The end of standard input stops the commands but not the
    // loop, so a selection already owned goes on being served.
    int run() {
        const int fd = xcb_get_file_descriptor(connection_);
        bool input_open = true;
        std::string pending;
        while (!xcb_connection_has_error(connection_)) {
            // Drained before sleeping: xcb may have read events into its queue while waiting for a
            // reply, and poll would not wake for those. The caller frees each event.
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                handle(event);
                std::free(event);
            }
            // One reading of the clock serves the deadline calls and the timeout below, so both
            // judge by the same moment.
            const auto now = std::chrono::steady_clock::now();
            target_->on_deadline(now);
            owner_->on_deadline(now);
            requester_->on_deadline(now);
            source_->on_deadline(now);
            xcb_flush(connection_);

            // -1 makes poll wait without limit; the nearest deadline, if there is one, replaces
            // it.
            int timeout = -1;
            for (const auto& deadline : {target_->next_deadline(), owner_->next_deadline(),
                                         requester_->next_deadline(), source_->next_deadline()})
                if (deadline) {
                    // Rounded up, so that poll does not wake just short of the deadline and spin:
                    // 2.3 ms left waits 3. A deadline already past gives a negative count, which
                    // the next line turns into 0.
                    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(*deadline - now);
                    const int wait = static_cast<int>(std::max<long>(0, ms.count()));
                    timeout = timeout < 0 ? wait : std::min(timeout, wait);
                }
            // poll skips an entry whose descriptor is -1. Without that, closed input would be
            // reported again and again and the loop would never sleep.
            pollfd fds[2] = {{fd, POLLIN, 0}, {input_open ? 0 : -1, POLLIN, 0}};
            poll(fds, 2, timeout);
            // A closed pipe may report POLLHUP alone; read() then returns 0 and the input is
            // marked closed.
            if ((fds[1].revents & (POLLIN | POLLHUP)) != 0) {
                char buffer[4096];
                const ssize_t n = read(0, buffer, sizeof buffer);
                if (n <= 0) {
                    input_open = false;
                    continue;
                }
                pending.append(buffer, static_cast<std::size_t>(n));
                // One read may bring several commands or part of one. "ping\npi" runs "ping" and
                // keeps "pi" until the rest of its line comes.
                for (std::size_t end; (end = pending.find('\n')) != std::string::npos;) {
                    command(pending.substr(0, end));
                    pending.erase(0, end + 1);
                }
            }
        }
        return 0;
    }

private:
    // The objects are asked in turn and the first to claim an event ends the search, so the cases
    // below see just what none of them took.
    void handle(const xcb_generic_event_t* event) {
        if (target_->handle_event(event) || owner_->handle_event(event) ||
            requester_->handle_event(event) || source_->handle_event(event))
            return;
        // The mask drops the flag that marks events sent by another client, so a ConfigureNotify
        // sent by a window manager counts too.
        if ((event->response_type & 0x7F) == XCB_CONFIGURE_NOTIFY) {
            // A window manager may place or reparent the window: drops are
            // reported relative to where its content really is.
            xcb_translate_coordinates_reply_t* at = xcb_translate_coordinates_reply(
                connection_, xcb_translate_coordinates(connection_, window_, root_, 0, 0), nullptr);
            if (at != nullptr)
                target_->set_window_origin(at->dst_x, at->dst_y);
            std::free(at);
        }
        // Printed once, though mapping the window again would bring another MapNotify.
        if ((event->response_type & 0x7F) == XCB_MAP_NOTIFY && !shown_) {
            shown_ = true;
            std::printf("window %u\n", window_);
        }
    }

    // The second word is read before the verb is known: a selection name for the own and paste
    // verbs, the position for the drags. An unusable selection name falls through to "unknown
    // command".
    void command(const std::string& line) {
        std::istringstream words(line);
        std::string verb, which;
        words >> verb >> which;
        const std::optional<SelectionName> name = selection_named(which);
        if (verb == "ping") {
            std::printf("pong\n");
        } else if (verb == "own" && name) {
            std::string text;
            // Skips the blanks before the text but keeps those inside it, up to the end of the
            // line.
            std::getline(words >> std::ws, text);
            report_owned(owner_->own(*name, SelectionData{text, std::nullopt}, XCB_CURRENT_TIME));
        } else if (verb == "own-repeat" && name) {
            long count = 0;
            std::string text, repeated;
            words >> count;
            std::getline(words >> std::ws, text);
            // "own-repeat clipboard 3 ab" owns "ababab". A count of zero or less leaves the text
            // empty.
            for (long k = 0; k < count; ++k)
                repeated += text;
            report_owned(
                owner_->own(*name, SelectionData{repeated, std::nullopt}, XCB_CURRENT_TIME));
        } else if (verb == "own-colour" && name) {
            report_owned(
                owner_->own(*name, SelectionData{"", read_channels(words)}, XCB_CURRENT_TIME));
        } else if (verb == "drag" || verb == "drag-colour") {
            drag(verb == "drag-colour", which, words);
        } else if (verb == "paste" && name) {
            requester_->request(*name, XCB_CURRENT_TIME);
        } else {
            std::printf("unknown command\n");
        }
    }

    // Plays a whole drag in one call. The target's events reach handle() after this returns, so
    // the release is asked for before any answer to the motion has been handled there.
    void drag(bool colour, const std::string& at, std::istringstream& words) {
        int x = 0, y = 0;
        if (std::sscanf(at.c_str(), "%d,%d", &x, &y) != 2) {
            std::printf("unknown command\n");
            return;
        }
        SelectionData data;
        if (colour) {
            data.colour = read_channels(words);
        } else {
            std::getline(words >> std::ws, data.text);
        }
        // When begin() refuses, no motion or release follows.
        if (!source_->begin(std::move(data), XCB_CURRENT_TIME)) {
            std::printf("drag not started\n");
            return;
        }
        source_->motion(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                        XCB_CURRENT_TIME);
        source_->release(XCB_CURRENT_TIME);
    }

    static void report_owned(bool owned) { std::printf(owned ? "owned\n" : "not owned\n"); }

    xcb_connection_t* connection_ = nullptr;
    // Declared before the four objects built on it, so it is destroyed after them.
    std::unique_ptr<XcbConnectionPort> port_;
    Atoms atoms_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    bool shown_ = false;
    std::unique_ptr<XdndTarget> target_;
    std::unique_ptr<SelectionOwner> owner_;
    std::unique_ptr<SelectionRequester> requester_;
    std::unique_ptr<XdndSource> source_;
};

} // namespace

int main(int argc, char** argv) {
    // Line buffering lets a test that reads through a pipe see each line as soon as it is printed.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    int x = 40, y = 60;
    if (argc > 1 && std::sscanf(argv[1], "%d,%d", &x, &y) != 2) {
        std::printf("usage: xdnd_probe [X,Y]\n");
        return 2;
    }
    // X window positions are 16-bit, hence the casts.
    Probe probe(static_cast<std::int16_t>(x), static_cast<std::int16_t>(y));
    return probe.run();
}
