// SPDX-License-Identifier: MIT
// One pick is one thread with its own connection: it asks, then blocks on
// the connection until the Response, the portal leaving the bus or the bus
// going away, and ends with the connection. Replies are checked type by type
// before anything is read from them.
#include "platform/bus/portal/portal_pick.h"

#include "platform/bus/portal/portal_reply.h"

#include <atomic>
#include <dbus/dbus.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>

namespace {

// Asks the desktop portal over the session bus for a screen colour and hands the outcome to a C
// callback. A pick subscribes to the signals it needs, reads the Screenshot version, sends
// PickColor, then waits for the Response signal that carries the result. The version reply also
// yields the portal's unique name, which the waiting loop uses to accept a Response and to notice
// the portal leaving. Helpers report trouble through a why string, which pick turns into a failed
// outcome. Nothing is shared between picks here but the token counter.
constexpr const char* portal_name = "org.freedesktop.portal.Desktop";
constexpr const char* portal_path = "/org/freedesktop/portal/desktop";
constexpr const char* screenshot_interface = "org.freedesktop.portal.Screenshot";
constexpr const char* request_interface = "org.freedesktop.portal.Request";
// PickColor came with version 2 of the Screenshot interface.
constexpr dbus_uint32_t first_picking_version = 2;

// Closes before dropping the reference: libdbus wants a private connection closed explicitly
// before its last unref. A shared connection must not be closed this way, so a Connection may hold
// only what dbus_bus_get_private gave.
struct ConnectionEnd {
    void operator()(DBusConnection* connection) const {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionEnd>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// Owns the name and message libdbus stores in a DBusError. Copying is deleted because two copies
// would free the same strings. Freeing an error that was never set does nothing, so the destructor
// needs no check.
struct Error {
    DBusError error;
    Error() { dbus_error_init(&error); }
    ~Error() { dbus_error_free(&error); }
    Error(const Error&) = delete;
    Error& operator=(const Error&) = delete;
    bool set() const { return dbus_error_is_set(&error) != 0; }
    // Name and message are NULL while no error is set, so each becomes an empty string before it
    // is passed on.
    std::string reason() const {
        return reason_for_call_error(error.name != nullptr ? error.name : "",
                                     error.message != nullptr ? error.message : "");
    }
};

PortalPickOutcome failed(std::string reason) {
    PortalPickOutcome outcome;
    outcome.status = bus_pick_failed;
    outcome.reason = std::move(reason);
    return outcome;
}

// A token no other pick of this process has used.
std::string next_token() {
    // The atomic increment gives picks running at the same time different numbers. For process
    // 4242 the first token is colour_pick_4242_1, the next colour_pick_4242_2. It becomes part of
    // an object path, so it must keep to letters, digits and underscores.
    static std::atomic<unsigned> picks{0};
    return "colour_pick_" + std::to_string(getpid()) + "_" + std::to_string(++picks);
}

bool add_match(DBusConnection* connection, const std::string& rule, std::string* why) {
    Error error;
    // Given an error to fill, libdbus waits here for the bus's reply, so on return the rule is in
    // force or the refusal is known. With NULL it would return at once and a signal could slip by
    // before the rule applied.
    dbus_bus_add_match(connection, rule.c_str(), &error.error);
    if (error.set())
        *why = error.reason();
    return !error.set();
}

std::string response_rule(const std::string& request_path) {
    return std::string("type='signal',interface='") + request_interface +
           "',member='Response',path='" + request_path + "'";
}

// Sends the call and waits for its reply; none: why says what went wrong.
Message reply_to(DBusConnection* connection, DBusMessage* call, std::string* why) {
    Error error;
    // An error reply and a timeout both come back as NULL with the error set. Other messages
    // arriving meanwhile stay queued on the connection, where wait_for_response finds them later.
    // The timeout covers only this reply, not the user's choosing, whose result comes as a signal.
    Message reply(dbus_connection_send_with_reply_and_block(
        connection, call, DBUS_TIMEOUT_USE_DEFAULT, &error.error));
    if (!reply)
        *why = error.reason();
    return reply;
}

// The Screenshot interface's version, or why it could not be read. owner
// is the portal's unique name, the sender of the answer.
std::optional<dbus_uint32_t> screenshot_version(DBusConnection* connection, std::string* owner,
                                                std::string* why) {
    Message call(
        dbus_message_new_method_call(portal_name, portal_path, DBUS_INTERFACE_PROPERTIES, "Get"));
    // The append call takes the address of a char pointer for each string, hence these named
    // variables.
    const char* interface = screenshot_interface;
    const char* property = "version";
    if (!call || !dbus_message_append_args(call.get(), DBUS_TYPE_STRING, &interface,
                                           DBUS_TYPE_STRING, &property, DBUS_TYPE_INVALID)) {
        *why = "out of memory";
        return std::nullopt;
    }
    const Message reply = reply_to(connection, call.get(), why);
    if (!reply)
        return std::nullopt;
    DBusMessageIter args;
    DBusMessageIter variant;
    dbus_uint32_t version = 0;
    const char* sender = dbus_message_get_sender(reply.get());
    // A reply from Properties.Get wraps its value in a variant, so the type is checked twice: the
    // variant here, its content below. dbus_message_iter_get_basic writes by the type actually
    // present, so a wrong type must be turned away before it is called.
    if (sender == nullptr || !dbus_message_iter_init(reply.get(), &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_VARIANT) {
        *why = "the desktop portal's version was not understood";
        return std::nullopt;
    }
    dbus_message_iter_recurse(&args, &variant);
    if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_UINT32) {
        *why = "the desktop portal's version was not understood";
        return std::nullopt;
    }
    dbus_message_iter_get_basic(&variant, &version);
    *owner = sender;
    // The sender's text belongs to the reply and dies with it, so owner holds a copy by now. On
    // each failing path owner is left untouched.
    return version;
}

// PickColor: the Request's path the portal gave, or why there is none.
std::optional<std::string> ask_for_colour(DBusConnection* connection, const std::string& parent,
                                          const std::string& token, std::string* why) {
    Message call(
        dbus_message_new_method_call(portal_name, portal_path, screenshot_interface, "PickColor"));
    if (!call) {
        *why = "out of memory";
        return std::nullopt;
    }
    DBusMessageIter args;
    DBusMessageIter options;
    DBusMessageIter entry;
    DBusMessageIter value;
    const char* parent_text = parent.c_str();
    const char* key = "handle_token";
    const char* token_text = token.c_str();
    dbus_message_iter_init_append(call.get(), &args);
    // Builds the arguments (s, a{sv}): the parent window, then an options array with the single
    // entry handle_token. Containers must be closed innermost first, each against the iterator
    // that opened it. The chain stops at the first append that runs out of memory, and the call is
    // then not sent.
    const bool built =
        dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &parent_text) &&
        dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY, "{sv}", &options) &&
        dbus_message_iter_open_container(&options, DBUS_TYPE_DICT_ENTRY, nullptr, &entry) &&
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &key) &&
        dbus_message_iter_open_container(&entry, DBUS_TYPE_VARIANT, "s", &value) &&
        dbus_message_iter_append_basic(&value, DBUS_TYPE_STRING, &token_text) &&
        dbus_message_iter_close_container(&entry, &value) &&
        dbus_message_iter_close_container(&options, &entry) &&
        dbus_message_iter_close_container(&args, &options);
    if (!built) {
        *why = "out of memory";
        return std::nullopt;
    }
    const Message reply = reply_to(connection, call.get(), why);
    if (!reply)
        return std::nullopt;
    DBusMessageIter reply_args;
    if (!dbus_message_iter_init(reply.get(), &reply_args) ||
        dbus_message_iter_get_arg_type(&reply_args) != DBUS_TYPE_OBJECT_PATH) {
        *why = "the desktop portal's answer was not understood";
        return std::nullopt;
    }
    const char* handle = nullptr;
    dbus_message_iter_get_basic(&reply_args, &handle);
    // The handle points into the reply, which is released on return, so the path is copied out.
    return std::string(handle);
}

// The "color" of the Response's results, when it is there as (ddd).
std::optional<std::array<double, 3>> colour_result(DBusMessageIter* results) {
    if (dbus_message_iter_get_arg_type(results) != DBUS_TYPE_ARRAY ||
        dbus_message_iter_get_element_type(results) != DBUS_TYPE_DICT_ENTRY)
        return std::nullopt;
    DBusMessageIter entries;
    dbus_message_iter_recurse(results, &entries);
    // Entries with another key are skipped, so further results beside the colour do no harm. A
    // "color" whose variant holds something other than three doubles ends the search with no
    // colour.
    for (; dbus_message_iter_get_arg_type(&entries) == DBUS_TYPE_DICT_ENTRY;
         dbus_message_iter_next(&entries)) {
        DBusMessageIter entry;
        dbus_message_iter_recurse(&entries, &entry);
        if (dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_STRING)
            continue;
        const char* key = nullptr;
        dbus_message_iter_get_basic(&entry, &key);
        // Advancing the iterator moves it from the key to the value, and happens only once the key
        // has matched.
        if (std::string_view(key) != "color" || !dbus_message_iter_next(&entry) ||
            dbus_message_iter_get_arg_type(&entry) != DBUS_TYPE_VARIANT)
            continue;
        DBusMessageIter variant;
        dbus_message_iter_recurse(&entry, &variant);
        if (dbus_message_iter_get_arg_type(&variant) != DBUS_TYPE_STRUCT)
            return std::nullopt;
        DBusMessageIter fields;
        dbus_message_iter_recurse(&variant, &fields);
        std::array<double, 3> colour{};
        for (std::size_t i = 0; i < colour.size(); ++i) {
            if (dbus_message_iter_get_arg_type(&fields) != DBUS_TYPE_DOUBLE)
                return std::nullopt;
            dbus_message_iter_get_basic(&fields, &colour[i]);
            const bool more = dbus_message_iter_next(&fields) != 0;
            // Another field must follow exactly while fewer than three are read. A struct of two
            // fails at i = 1, where more is false but 2 < 3; a struct of four fails at i = 2,
            // where more is true but 3 < 3 is not.
            if (more != (i + 1 < colour.size()))
                return std::nullopt;
        }
        return colour;
    }
    return std::nullopt;
}

// Reads the response code, then the results if they follow. A missing or malformed colour is
// passed on as no value rather than failing here, leaving outcome_of_response to weigh it against
// the code.
PortalPickOutcome outcome_of(DBusMessage* response) {
    DBusMessageIter args;
    if (!dbus_message_iter_init(response, &args) ||
        dbus_message_iter_get_arg_type(&args) != DBUS_TYPE_UINT32)
        return failed("the desktop portal's answer was not understood");
    dbus_uint32_t code = 0;
    dbus_message_iter_get_basic(&args, &code);
    std::optional<std::array<double, 3>> colour;
    if (dbus_message_iter_next(&args))
        colour = colour_result(&args);
    return outcome_of_response(code, colour);
}

// The portal's unique name left the bus (its owner changed or it went).
bool portal_left(DBusMessage* message, const std::string& owner) {
    // NameOwnerChanged counts only when the bus itself sent it.
    const char* sender = dbus_message_get_sender(message);
    if (sender == nullptr || std::string_view(sender) != DBUS_SERVICE_DBUS)
        return false;
    const char* name = nullptr;
    const char* old_owner = nullptr;
    const char* new_owner = nullptr;
    DBusError error;
    dbus_error_init(&error);
    const bool read =
        dbus_message_get_args(message, &error, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                              &old_owner, DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) != 0;
    dbus_error_free(&error);
    // read comes first because the three names may still be NULL when the arguments did not match.
    // With owner :1.40, a change from :1.40 to an empty name is a departure. A change from an
    // empty name to :1.40, as when the portal is started by our own first call, is not.
    return read && std::string_view(name) == portal_name && old_owner == owner &&
           std::string_view(new_owner) != owner;
}

// Blocks on the connection until the pick has an end.
PortalPickOutcome wait_for_response(DBusConnection* connection, const std::string& owner,
                                    const std::string& expected, const std::string& handle) {
    for (;;) {
        // The queue is emptied before blocking: a Response or a departure may have been queued
        // during the earlier calls, and waiting for new traffic first could then hang. Each popped
        // message is owned here and released at the end of its round.
        while (Message message{dbus_connection_pop_message(connection)}) {
            DBusMessage* m = message.get();
            // libdbus itself queues this local signal when the connection drops, behind whatever
            // had arrived before it, so an earlier Response still wins.
            if (dbus_message_is_signal(m, DBUS_INTERFACE_LOCAL, "Disconnected"))
                return failed("the connection to the session bus was lost");
            if (dbus_message_is_signal(m, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
                if (portal_left(m, owner))
                    return failed("the desktop portal left the session bus");
                continue;
            }
            if (!dbus_message_is_signal(m, request_interface, "Response"))
                continue;
            const char* path = dbus_message_get_path(m);
            const char* sender = dbus_message_get_sender(m);
            // The sender must be the unique name that answered the version query. Either path will
            // do, since the portal may use the one worked out beforehand or the one it returned.
            if (path == nullptr || sender == nullptr || sender != owner ||
                (path != expected && path != handle))
                continue;
            return outcome_of(m);
        }
        // Blocks until the bus has something for us.
        if (!dbus_connection_read_write(connection, -1))
            return failed("the connection to the session bus was lost");
    }
}

// Runs the whole exchange on the calling thread and blocks until it ends. Each return closes the
// connection, and its match rules go with it.
PortalPickOutcome pick(const std::string& parent) {
    Error error;
    // A private connection, so that this thread alone pops its messages and may close it at the
    // end.
    Connection connection(dbus_bus_get_private(DBUS_BUS_SESSION, &error.error));
    if (!connection) {
        std::string reason = "there is no session bus";
        if (error.error.message != nullptr)
            reason = reason + " (" + error.error.message + ")";
        return failed(reason);
    }
    // Our program outlives its bus.
    dbus_connection_set_exit_on_disconnect(connection.get(), FALSE);
    const char* unique_name = dbus_bus_get_unique_name(connection.get());
    if (unique_name == nullptr)
        return failed("the session bus gave us no name");
    std::string why;
    // Before anything is asked, so that neither the portal's leaving nor an
    // early Response can pass unseen.
    const std::string token = next_token();
    // The path can be worked out before the request exists, as it depends only on our bus name and
    // the token. That is what lets the Response rule be added ahead of the call.
    const std::string expected = portal_request_path(unique_name, token);
    const std::string owner_rule = std::string("type='signal',sender='") + DBUS_SERVICE_DBUS +
                                   "',interface='" + DBUS_INTERFACE_DBUS +
                                   "',member='NameOwnerChanged',arg0='" + portal_name + "'";
    if (!add_match(connection.get(), owner_rule, &why) ||
        !add_match(connection.get(), response_rule(expected), &why))
        return failed(why);
    std::string owner;
    // Comes before PickColor because it also fills owner. If the portal is replaced between the
    // two calls, the queued NameOwnerChanged still names this owner as the old one and ends the
    // pick.
    const std::optional<dbus_uint32_t> version = screenshot_version(connection.get(), &owner, &why);
    if (!version)
        return failed(why);
    if (*version < first_picking_version)
        return failed("the desktop portal cannot pick colours (its screenshot version is " +
                      std::to_string(*version) + ")");
    const std::optional<std::string> handle = ask_for_colour(connection.get(), parent, token, &why);
    if (!handle)
        return failed(why);
    // An older portal names the request its own way.
    if (*handle != expected && !add_match(connection.get(), response_rule(*handle), &why))
        return failed(why);
    return wait_for_response(connection.get(), owner, expected, *handle);
}

// The reason passed to done belongs to outcome, so it is valid only until done returns.
void answer(bus_pick_done done, void* context, const PortalPickOutcome& outcome) {
    done(context, outcome.status, outcome.colour[0], outcome.colour[1], outcome.colour[2],
         outcome.reason.c_str());
}

} // namespace

// Returns without waiting for the pick. The thread is detached and nothing here can cancel it, so
// context must stay valid until done has been called.
void portal_pick_colour(const char* parent_window, bus_pick_done done, void* context) {
    if (done == nullptr)
        return;
    try {
        // Has libdbus set up its locking before the new thread uses it; repeated calls are
        // harmless.
        dbus_threads_init_default();
        // The parent window's text is copied into the thread, since the caller's pointer need not
        // outlive this call. NULL becomes an empty string.
        std::thread([parent = std::string(parent_window != nullptr ? parent_window : ""), done,
                     context] {
            answer(done, context, pick(parent));
        }).detach();
    } catch (...) {
        // Reached when the thread could not be started. Here done runs on the caller's own thread,
        // before this function returns, so a caller must not hold a lock that done also takes.
        answer(done, context, failed("no thread could be started for the pick"));
    }
}
