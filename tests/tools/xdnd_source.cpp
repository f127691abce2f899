// SPDX-License-Identifier: MIT
// A scripted XDND drag source for tests: drags toward a given window without
// the pointer (XdndEnter, XdndPosition, XdndDrop sent directly) and serves
// XdndSelection, also in the ways a broken source misbehaves.
//
//   xdnd_source --window WID [--at X,Y] [--types T1,T2,...] [--data TEXT]
//               [--data-file PATH] [--repeat N] [--colour R,G,B,A]
//               [--chunk BYTES] [--split-chunks] [--chunk-delay SECONDS]
//               [--data-for TYPE=TEXT] [--announce BYTES] [--vanish]
//               [--vanish-after-chunks N]
//               [--never-answer] [--version V] [--timeout SECONDS]
//   xdnd_source --own-selection NAME [the data options] [--timeout SECONDS]
//   xdnd_source --stall-request NAME,TYPE[,SECONDS]
//   xdnd_source --silent-target X,Y [--timeout SECONDS]
//
// --split-chunks writes every INCR chunk as a Replace of its first half
// followed by an Append of the rest (two notices for one chunk, as ICCCM
// allows; the next chunk waits until both parts are taken); --chunk-delay
// waits that long before each chunk (an owner that dribbles). --data-for serves TEXT for TYPE
// instead of --data. --announce gives INCR's size as that (a lower bound, so 0 is legal) instead of
// the real one.
// --own-selection serves the selection NAME (e.g. CLIPBOARD) the way the
// drag serves XdndSelection, for --timeout seconds, instead of dragging.
// --stall-request asks NAME for TYPE, prints "reply PROPERTY-TYPE" and exits
// without taking the rest: an INCR requester that vanishes (after SECONDS
// more, if given, without taking anything meanwhile).
// --silent-target maps an XdndAware window at root X,Y (100x100) that never
// answers a drag, prints "window ID" and stays for --timeout seconds.
//
// Prints one line per step it sees ("status accept=1 action=XdndActionCopy",
// "request TYPE", "finished accepted=1 action=XdndActionCopy", "timeout")
// and exits 0 once XdndFinished has arrived or the target refused the types
// (then it sends XdndLeave and prints "left"), 1 otherwise.

#include "platform/x11/dnd/xdnd_message.h"
#include "platform/x11/port/atom_batch.h"
#include "platform/x11/selection/selection_notify.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <vector>
#include <xcb/xcb.h>

namespace {

// Plays the source side of a drag, or one of three other roles, as command-line options direct.
// parse() fills the options, Source copies them and opens a connection with an unmapped window,
// and run() picks the role. In a drag, enter and position go out first, the first status leads to
// a drop or a leave, and on_request() answers requests for the data. Data larger than a chunk goes
// on through next_chunk(), driven by the requestor's deletions of the property. The loops wake at
// least about every 20 ms to check one end time.
struct Options {
    xcb_window_t target = XCB_WINDOW_NONE;
    // While this is false and a target is given, the constructor works out x and y from the target
    // window.
    bool at_given = false;
    int x = 0;
    int y = 0;
    std::vector<std::string> types = {"text/plain"};
    std::string data;
    // Four 16-bit channels, sent as they stand for application/x-color.
    std::uint16_t colour[4] = {0xFFFF, 0xAAAA, 0x3333, 0xFFFF};
    // Also the limit for sending in one piece: data of exactly this size still goes whole, one
    // byte more goes by INCR.
    std::size_t chunk = 64 * 1024;
    bool split_chunks = false;
    double chunk_delay = 0;
    // Negative means that the real size is announced, which leaves 0 free as a value to send.
    long announce = -1;
    std::vector<std::pair<std::string, std::string>> data_for;
    bool vanish = false;
    // Negative means no limit; 0 exits when the first chunk is due.
    long vanish_after_chunks = -1;
    bool never_answer = false;
    bool report_sent = false;
    std::uint32_t version = 5;
    double timeout = 5;
    std::string own_selection;
    std::string stall_selection;
    std::string stall_type;
    bool silent_target = false;
    // Seconds that stall() keeps its connection open after the reply.
    double linger = 0;
};

constexpr const char* synopsis =
    "usage: xdnd_source --window WID [--at X,Y] [--types T1,T2,...] [--data TEXT]\n"
    "                   [--data-file PATH] [--repeat N] [--colour R,G,B,A]\n"
    "                   [--chunk BYTES] [--split-chunks] [--chunk-delay SECONDS]\n"
    "                   [--data-for TYPE=TEXT] [--announce BYTES] [--vanish]\n"
    "                   [--vanish-after-chunks N]\n"
    "                   [--never-answer] [--version V] [--timeout SECONDS]\n"
    "                   [--report-sent]\n"
    "       xdnd_source --own-selection NAME [the data options] [--timeout SECONDS]\n"
    "       xdnd_source --stall-request NAME,TYPE[,SECONDS]\n"
    "       xdnd_source --silent-target X,Y [--timeout SECONDS]\n";

// Also called when the display cannot be opened or the target window does not exist. Its status 2
// stays apart from the 0 and 1 that run() returns.
[[noreturn]] void usage(const char* why) {
    std::printf("xdnd_source: %s\n%s", why, synopsis);
    std::exit(2);
}

// Keeps empty parts: "a,,b" gives three and "a," gives two, the last empty. When no separator is
// left, end becomes the size, and start one past it ends the loop, so an empty string gives one
// empty part.
std::vector<std::string> split(std::string_view s, char by) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start <= s.size()) {
        const std::size_t end = std::min(s.find(by, start), s.size());
        parts.emplace_back(s.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// "X,Y" into the options' point; usage() names the option otherwise.
void parse_point(const std::string& text, const char* form, Options& o) {
    const std::vector<std::string> xy = split(text, ',');
    // Exactly two parts are needed, but a part that is not a number reads as 0.
    if (xy.size() != 2)
        usage(form);
    o.x = std::atoi(xy[0].c_str());
    o.y = std::atoi(xy[1].c_str());
}

// Reads the options in order, a later --data or --data-file replacing an earlier one. --repeat is
// applied after the loop, so its place among the options does not matter.
Options parse(int argc, char** argv) {
    Options o;
    long repeat = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::printf("%s", synopsis);
            std::exit(0);
        }
        // Moves i on to the value, so the loop does not take it for an option; a value that itself
        // starts with dashes is accepted.
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc)
                usage("missing value");
            return argv[++i];
        };
        if (arg == "--window") {
            // Base 0 takes both decimal and 0x-prefixed hexadecimal ids.
            o.target = static_cast<xcb_window_t>(std::strtoul(value().c_str(), nullptr, 0));
        } else if (arg == "--at") {
            parse_point(value(), "--at X,Y", o);
            o.at_given = true;
        } else if (arg == "--types") {
            o.types = split(value(), ',');
        } else if (arg == "--data") {
            o.data = value();
        } else if (arg == "--data-file") {
            std::ifstream in(value(), std::ios::binary);
            // A file that cannot be opened gives empty data.
            o.data.assign(std::istreambuf_iterator<char>(in), {});
        } else if (arg == "--repeat") {
            repeat = std::atol(value().c_str());
        } else if (arg == "--colour") {
            const std::vector<std::string> c = split(value(), ',');
            if (c.size() != 4)
                usage("--colour R,G,B,A");
            for (int k = 0; k < 4; ++k)
                o.colour[k] = static_cast<std::uint16_t>(std::strtoul(c[k].c_str(), nullptr, 0));
        } else if (arg == "--chunk") {
            o.chunk = std::strtoul(value().c_str(), nullptr, 0);
        } else if (arg == "--split-chunks") {
            o.split_chunks = true;
        } else if (arg == "--chunk-delay") {
            o.chunk_delay = std::atof(value().c_str());
        } else if (arg == "--announce") {
            o.announce = std::atol(value().c_str());
        } else if (arg == "--data-for") {
            const std::string pair = value();
            // The first equals sign divides the pair, so the text may hold more of them:
            // "text/plain=a=b" serves "a=b".
            const std::size_t equals = pair.find('=');
            if (equals == std::string::npos)
                usage("--data-for TYPE=TEXT");
            o.data_for.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
        } else if (arg == "--vanish") {
            o.vanish = true;
        } else if (arg == "--vanish-after-chunks") {
            o.vanish_after_chunks = std::atol(value().c_str());
        } else if (arg == "--never-answer") {
            o.never_answer = true;
        } else if (arg == "--report-sent") {
            o.report_sent = true;
        } else if (arg == "--version") {
            o.version = static_cast<std::uint32_t>(std::atoi(value().c_str()));
        } else if (arg == "--own-selection") {
            o.own_selection = value();
        } else if (arg == "--stall-request") {
            const std::vector<std::string> st = split(value(), ',');
            if (st.size() != 2 && st.size() != 3)
                usage("--stall-request NAME,TYPE[,SECONDS]");
            o.stall_selection = st[0];
            o.stall_type = st[1];
            if (st.size() == 3)
                o.linger = std::atof(st[2].c_str());
        } else if (arg == "--silent-target") {
            parse_point(value(), "--silent-target X,Y", o);
            o.silent_target = true;
        } else if (arg == "--timeout") {
            o.timeout = std::atof(value().c_str());
        } else {
            usage("unknown option");
        }
    }
    // At least one role must be named; run() settles which one wins when several are.
    if (o.target == XCB_WINDOW_NONE && o.own_selection.empty() && o.stall_selection.empty() &&
        !o.silent_target)
        usage("--window WID is required");
    // A copy, since o.data grows in the loop. "ab" with a repeat of 3 becomes "ababab"; 1 or less
    // leaves it alone. Texts from --data-for are not repeated.
    std::string one = o.data;
    for (long k = 1; k < repeat; ++k)
        o.data += one;
    return o;
}

// Holds one connection and one small window, which is the drag's source, the selection's owner or
// the stalled requestor, depending on the role. Destruction closes the connection, and with it the
// server drops the window and any selection it owned.
class Source {
public:
    explicit Source(const Options& options) : o_(options) {
        connection_ = xcb_connect(nullptr, nullptr);
        port_.emplace(connection_);
        if (xcb_connection_has_error(connection_))
            usage("cannot open the display");
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        root_ = screen->root;
        window_ = xcb_generate_id(connection_);
        const std::uint32_t values[] = {1, XCB_EVENT_MASK_PROPERTY_CHANGE};
        // An input-only window must have depth 0 and no border. It is never mapped: it is there to
        // own selections, receive events and be named as the source.
        xcb_create_window(connection_, 0, window_, root_, -1, -1, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT,
                          XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        for (const std::string& name : o_.types)
            types_.push_back(atom(name));
        if (!o_.at_given && o_.target != XCB_WINDOW_NONE)
            centre_of_target();
    }

    ~Source() { xcb_disconnect(connection_); }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    // Returns the exit status. The roles are tested in a fixed order: a stalled request comes
    // before a silent target, that before owning a selection, and the drag is what remains.
    int run() {
        // One end time for the whole run, cut to whole milliseconds: 0.5 s becomes 500. It is
        // passed on to whichever role is chosen.
        const auto end = std::chrono::steady_clock::now() +
                         std::chrono::milliseconds(static_cast<long>(o_.timeout * 1000));
        if (!o_.stall_selection.empty())
            return stall(end);
        if (o_.silent_target)
            return stay_silent(end);
        if (!o_.own_selection.empty())
            return serve_only(end);
        // Owned before the target hears of the drag, because it may ask for the data as soon as it
        // knows the types.
        xcb_set_selection_owner(connection_, window_, atom("XdndSelection"), XCB_CURRENT_TIME);
        // XdndEnter has room for three types. A longer list goes into this property, which must be
        // in place before the message that refers to it.
        if (types_.size() > 3)
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, window_, atom("XdndTypeList"),
                                XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(types_.size()),
                                types_.data());
        // The version goes in the top byte, and bit 0 says that the type list is to be read:
        // version 5 with four types gives 0x05000001. Slots left over stay 0, which is no atom.
        std::array<std::uint32_t, 4> enter = {(o_.version << 24) | (types_.size() > 3 ? 1u : 0u)};
        for (std::size_t k = 0; k < 3 && k < types_.size(); ++k)
            enter[1 + k] = types_[k];
        send("XdndEnter", enter);
        // The root position is packed with x in the high 16 bits and y in the low: 100,50 becomes
        // 0x00640032. The masks keep a negative y from spilling into x.
        send("XdndPosition", {0,
                              (static_cast<std::uint32_t>(o_.x & 0xFFFF) << 16) |
                                  static_cast<std::uint32_t>(o_.y & 0xFFFF),
                              XCB_CURRENT_TIME, atom("XdndActionCopy")});
        xcb_flush(connection_);

        bool dropped = false;
        const int fd = xcb_get_file_descriptor(connection_);
        while (std::chrono::steady_clock::now() < end) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Zero or more is the exit status and ends the run; the event is freed before
                // either way on.
                const int result = handle(event);
                std::free(event);
                if (result >= 0)
                    return result;
            }
            if (xcb_connection_has_error(connection_))
                return 1;
            // A refusal has already returned through handle(), so a status seen here is an
            // acceptance. The flag keeps the drop to one message.
            if (got_status_ && !dropped) {
                send("XdndDrop", {0, XCB_CURRENT_TIME, 0, 0});
                dropped = true;
            }
            xcb_flush(connection_);
            // The short limit lets the end time be checked when no events come.
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
        std::printf("timeout\n");
        return 1;
    }

private:
    // Serves the named selection until the time is up or the connection fails. What handle()
    // returns is ignored here, so no single request ends the loop.
    int serve_only(std::chrono::steady_clock::time_point end) {
        xcb_set_selection_owner(connection_, window_, atom(o_.own_selection), XCB_CURRENT_TIME);
        xcb_flush(connection_);
        // Waiting for this reply means that the server has dealt with the claim before "owned" is
        // printed, so a test may ask for the selection once it reads that line.
        std::free(xcb_get_selection_owner_reply(
            connection_, xcb_get_selection_owner(connection_, atom(o_.own_selection)), nullptr));
        std::printf("owned\n");
        const int fd = xcb_get_file_descriptor(connection_);
        while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(connection_)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // TARGETS is caught here because on_request() would look for it among the offered
                // types and refuse it if it was not listed.
                if ((event->response_type & 0x7F) == XCB_SELECTION_REQUEST &&
                    reinterpret_cast<xcb_selection_request_event_t*>(event)->target ==
                        atom("TARGETS"))
                    serve_targets(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                else
                    handle(event);
                std::free(event);
            }
            xcb_flush(connection_);
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
        return 0;
    }

    // Shows a second window, as the input-only one cannot be drawn. Drag messages sent to it are
    // taken off the queue and freed without a reply.
    int stay_silent(std::chrono::steady_clock::time_point end) {
        const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
        const xcb_window_t target = xcb_generate_id(connection_);
        // In the order of the mask's bits: background, override-redirect, event mask.
        // Override-redirect keeps a window manager from moving the window away from the asked
        // position.
        const std::uint32_t values[] = {screen->black_pixel, 1, XCB_EVENT_MASK_EXPOSURE};
        xcb_create_window(connection_, XCB_COPY_FROM_PARENT, target, root_,
                          static_cast<std::int16_t>(o_.x), static_cast<std::int16_t>(o_.y), 100,
                          100, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
        const std::uint32_t version = 5;
        // This property is how a drag source recognises a window that takes part in XDND, and its
        // value is the protocol version.
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, target, atom("XdndAware"),
                            XCB_ATOM_ATOM, 32, 1, &version);
        xcb_map_window(connection_, target);
        xcb_flush(connection_);
        const int fd = xcb_get_file_descriptor(connection_);
        bool shown = false;
        while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(connection_)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                // Waits for Expose rather than printing straight after the map request, so the
                // window is on the screen when its id is printed.
                if ((event->response_type & 0x7F) == XCB_EXPOSE && !shown) {
                    shown = true;
                    std::printf("window %u\n", target);
                }
                std::free(event);
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
        return 0;
    }

    // Answers with the atoms of the offered types. The property is written before the notice,
    // since the requestor reads it on getting the notice.
    void serve_targets(const xcb_selection_request_event_t& r) {
        std::printf("request TARGETS\n");
        if (o_.never_answer)
            return;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                            XCB_ATOM_ATOM, 32, static_cast<std::uint32_t>(types_.size()),
                            types_.data());
        send_selection_notify(*port_, r, r.property);
    }

    // Asks for the selection, reports the type of the answer and leaves the property where it is.
    // An INCR owner waits for the deletion, so its transfer stops there.
    int stall(std::chrono::steady_clock::time_point end) {
        const xcb_atom_t property = atom("STALLED");
        xcb_convert_selection(connection_, window_, atom(o_.stall_selection), atom(o_.stall_type),
                              property, XCB_CURRENT_TIME);
        xcb_flush(connection_);
        const int fd = xcb_get_file_descriptor(connection_);
        while (std::chrono::steady_clock::now() < end && !xcb_connection_has_error(connection_)) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
                const bool notified = (event->response_type & 0x7F) == XCB_SELECTION_NOTIFY;
                std::free(event);
                // Any other event, such as a property change on this window, is passed over.
                if (!notified)
                    continue;
                // Length 0 fetches the type without the data, and the delete argument of 0 leaves
                // the property in place. After a refused request there is no property, which
                // prints as "reply None".
                xcb_get_property_reply_t* reply =
                    xcb_get_property_reply(connection_,
                                           xcb_get_property(connection_, 0, window_, property,
                                                            XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                           nullptr);
                std::printf("reply %s\n", reply != nullptr ? name(reply->type).c_str() : "?");
                std::free(reply);
                std::fflush(stdout);
                // With no descriptors poll is a plain sleep. The connection stays open meanwhile,
                // so the owner still has a live requestor that does nothing.
                if (o_.linger > 0)
                    poll(nullptr, 0, static_cast<int>(o_.linger * 1000));
                return 0;
            }
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 20);
        }
        std::printf("timeout\n");
        return 1;
    }

    // An exit status once the drag is over, -1 while it goes on.
    int handle(xcb_generic_event_t* event) {
        // XDND messages come through SendEvent, which sets the top bit of the type; without the
        // mask they would match no case.
        switch (event->response_type & 0x7F) {
        case XCB_CLIENT_MESSAGE: {
            const auto* m = reinterpret_cast<xcb_client_message_event_t*>(event);
            // Later statuses are ignored, as a single position is sent and its answer has been
            // acted on.
            if (m->type == atom("XdndStatus") && !got_status_) {
                got_status_ = true;
                // Bit 0 is the accept flag; the other bits of the word are masked off.
                std::printf("status accept=%u action=%s\n", m->data.data32[1] & 1,
                            name(m->data.data32[4]).c_str());
                if ((m->data.data32[1] & 1) == 0) {
                    // Refused: a real source leaves instead of dropping.
                    send("XdndLeave", {0, 0, 0, 0});
                    std::printf("left\n");
                    return 0;
                }
            } else if (m->type == atom("XdndFinished")) {
                std::printf("finished accepted=%u action=%s\n", m->data.data32[1] & 1,
                            name(m->data.data32[2]).c_str());
                // The status is 0 whatever the accepted flag says; the printed line carries that
                // result.
                return 0;
            }
            return -1;
        }
        case XCB_SELECTION_REQUEST:
            on_request(*reinterpret_cast<xcb_selection_request_event_t*>(event));
            return -1;
        case XCB_PROPERTY_NOTIFY: {
            const auto* p = reinterpret_cast<xcb_property_notify_event_t*>(event);
            // Our own writes to the property raise notices too, but with another state, so they do
            // not count as a deletion. all_taken() comes last because it waits on the server.
            if (incr_ && p->window == incr_requestor_ && p->atom == incr_property_ &&
                p->state == XCB_PROPERTY_DELETE && all_taken())
                next_chunk();
            return -1;
        }
        default:
            return -1;
        }
    }

    // Answers one request in a fixed order: the property first, then the notice that tells the
    // requestor to look. A type that was not offered gets the notice alone.
    void on_request(const xcb_selection_request_event_t& r) {
        const std::string type = name(r.target);
        std::printf("request %s\n", type.c_str());
        // Exits with the request unanswered; the closed connection is what the requestor is left
        // with.
        if (o_.vanish) {
            std::printf("vanished\n");
            std::exit(0);
        }
        if (o_.never_answer)
            return;
        const bool offered = std::find(types_.begin(), types_.end(), r.target) != types_.end();
        // None as the property is how a selection owner refuses a request.
        xcb_atom_t property = offered ? r.property : xcb_atom_t{XCB_ATOM_NONE};
        // The first --data-for entry for the type wins over the common data. For
        // application/x-color the colour is sent instead of either text.
        const auto own = std::find_if(
            o_.data_for.begin(), o_.data_for.end(),
            [&](const std::pair<std::string, std::string>& d) { return d.first == type; });
        const std::string& data = own != o_.data_for.end() ? own->second : o_.data;
        if (offered && type == "application/x-color") {
            // Format 16 lets the server swap bytes for a requestor of the other byte order.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                                r.target, 16, 4, o_.colour);
        } else if (offered && data.size() > o_.chunk) {
            serving_ = data;
            const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
            // The requestor's deletions are the signal for the next chunk, so they must be
            // selected before it can make one. Event masks are kept per client, so the requestor's
            // own choice of events is unchanged.
            xcb_change_window_attributes(connection_, r.requestor, XCB_CW_EVENT_MASK, &mask);
            const auto size = static_cast<std::uint32_t>(
                o_.announce >= 0 ? static_cast<std::size_t>(o_.announce) : data.size());
            // Carries the size and no data. The first chunk is written once the requestor has
            // deleted this property.
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                                atom("INCR"), 32, 1, &size);
            incr_ = true;
            incr_requestor_ = r.requestor;
            incr_property_ = r.property;
            incr_type_ = r.target;
            sent_ = 0;
            chunks_ = 0;
        } else if (offered) {
            xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, r.requestor, r.property,
                                r.target, 8, static_cast<std::uint32_t>(data.size()), data.data());
        }
        send_selection_notify(*port_, r, property);
        // For a chunked transfer the notice is just the start, so "sent" is not printed then.
        if (o_.report_sent && !incr_) {
            // Once the server has the data and the notice, for timing what the target does.
            std::free(
                xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
            std::printf("sent\n");
            std::fflush(stdout);
        }
    }

    // Whether the requestor has taken all we wrote. A split chunk may be
    // deleted in two parts, one notice each: the next chunk waits for the
    // last, or its Replace would overwrite a part not read yet.
    bool all_taken() {
        // Length 0 asks for the type alone, and a property that is gone has the type None. No
        // reply, as when the requestor's window no longer exists, counts as taken as well.
        xcb_get_property_reply_t* reply =
            xcb_get_property_reply(connection_,
                                   xcb_get_property(connection_, 0, incr_requestor_, incr_property_,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 0),
                                   nullptr);
        const bool gone = reply == nullptr || reply->type == XCB_ATOM_NONE;
        std::free(reply);
        return gone;
    }

    // Writes the next piece, called when the property has been emptied. With 100000 bytes and the
    // default chunk of 65536, the calls write 65536, 34464 and then 0 bytes; the empty write tells
    // the requestor that the data is complete.
    void next_chunk() {
        // Tested before writing: a limit of 2 lets two chunks out and exits when the third is due.
        if (o_.vanish_after_chunks >= 0 && chunks_ >= o_.vanish_after_chunks) {
            std::printf("vanished after %ld chunks\n", chunks_);
            std::exit(0);
        }
        // A plain sleep that holds up the event loop too, so other requests wait as long.
        if (o_.chunk_delay > 0)
            poll(nullptr, 0, static_cast<int>(o_.chunk_delay * 1000));
        const std::size_t n = std::min(o_.chunk, serving_.size() - sent_);
        // A chunk of 5 is split into 2 and 3. One byte cannot be split, and the empty last chunk
        // must stay a single write.
        const std::size_t first = o_.split_chunks && n > 1 ? n / 2 : n;
        xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, incr_requestor_, incr_property_,
                            incr_type_, 8, static_cast<std::uint32_t>(first),
                            serving_.data() + sent_);
        if (first < n)
            xcb_change_property(connection_, XCB_PROP_MODE_APPEND, incr_requestor_, incr_property_,
                                incr_type_, 8, static_cast<std::uint32_t>(n - first),
                                serving_.data() + sent_ + first);
        sent_ += n;
        ++chunks_;
        // Cleared after the empty chunk, so that its deletion does not start another.
        if (n == 0)
            incr_ = false;
        xcb_flush(connection_);
    }

    // Puts our window into the message as the source; the four values are the words that follow
    // it.
    void send(const char* type, const std::array<std::uint32_t, 4>& values) {
        send_xdnd_message(*port_, o_.target, atom(type), window_, values);
    }

    // Takes the point 10,10 inside the target and turns it into root coordinates, which
    // XdndPosition needs. A window whose origin is at root 40,60 gives 50,70.
    void centre_of_target() {
        xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
            connection_, xcb_translate_coordinates(connection_, o_.target, root_, 10, 10), nullptr);
        // A window id the server does not know gives no reply.
        if (t == nullptr)
            usage("no such window");
        o_.x = t->dst_x;
        o_.y = t->dst_y;
        std::free(t);
    }

    xcb_atom_t atom(const std::string& name) {
        const std::string_view names[] = {name};
        return intern_atoms(connection_, names).front();
    }

    // None is answered here because the server has no name for it and would report an error. A
    // failed lookup gives "?", so printing can go on.
    std::string name(xcb_atom_t a) {
        if (a == XCB_ATOM_NONE)
            return "None";
        xcb_get_atom_name_reply_t* r =
            xcb_get_atom_name_reply(connection_, xcb_get_atom_name(connection_, a), nullptr);
        // The name in the reply has no terminating zero, so its length must be passed.
        std::string n =
            r != nullptr ? std::string(xcb_get_atom_name_name(r), xcb_get_atom_name_name_length(r))
                         : "?";
        std::free(r);
        return n;
    }

    // A copy, because main() passes a temporary that is gone once the constructor has returned.
    Options o_;
    xcb_connection_t* connection_ = nullptr;
    // Optional because it is built from the connection, which is opened in the constructor's body.
    std::optional<XcbConnectionPort> port_;
    xcb_window_t root_ = XCB_WINDOW_NONE;
    xcb_window_t window_ = XCB_WINDOW_NONE;
    // The atoms of the offered types in the order given, so the first three are those named in
    // XdndEnter.
    std::vector<xcb_atom_t> types_;
    bool got_status_ = false;
    bool incr_ = false;
    xcb_window_t incr_requestor_ = XCB_WINDOW_NONE;
    xcb_atom_t incr_property_ = XCB_ATOM_NONE;
    xcb_atom_t incr_type_ = XCB_ATOM_NONE;
    std::string serving_; // what the INCR transfer under way sends
    // Offset into serving_ of the next byte to send; on_request() sets it back to 0 for a new
    // transfer.
    std::size_t sent_ = 0;
    // Chunks written in this transfer, the empty last one included.
    long chunks_ = 0;
};

} // namespace

int main(int argc, char** argv) {
    // Line buffering, so that a test reading through a pipe gets each step as it happens and not
    // at exit.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Source source(parse(argc, argv));
    return source.run();
}
