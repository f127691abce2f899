// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_bridge.h"

#include "platform/bus/atspi/atspi_diff.h"
#include "platform/bus/atspi/atspi_dispatch.h"
#include "platform/bus/atspi/atspi_events.h"
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_keys.h"
#include "platform/bus/atspi/atspi_listeners.h"
#include "platform/bus/atspi/atspi_loop.h"
#include "platform/bus/atspi/atspi_message.h"
#include "platform/bus/atspi/atspi_tree.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <variant>

namespace {

constexpr const char* registry_name = "org.a11y.atspi.Registry";
constexpr const char* registry_path = "/org/a11y/atspi/registry";
constexpr const char* registry_interface = "org.a11y.atspi.Registry";
// How long the registry may take to answer before we carry on without it.
constexpr int registry_timeout_ms = 5000;
// How long a client's first calls wait for the windows to publish, and how
// many wait at most (then the rest wait in the bus).
constexpr std::chrono::milliseconds fill_wait{200};
// Compared after each call is added, so the 256th held call is the one that pauses the loop.
constexpr std::size_t held_at_most = 256;

// Closes and releases the private connection last, after the loop that
// watched it.
struct ConnectionOwner {
    // A private connection must be closed before its last reference is dropped; libdbus does not
    // do it by itself. A null connection is left alone.
    DBusConnection* connection = nullptr;
    ~ConnectionOwner() {
        if (connection) {
            dbus_connection_close(connection);
            dbus_connection_unref(connection);
        }
    }
};

struct ClosedWindow {
    std::uint64_t surface;
};
// A window's changed nodes (a11y_update).
struct WindowUpdate {
    atspi::Window changed;
};
// Carries nothing; its place in the queue is what counts. Windows published before it are in the
// tree by the time it is reached and the held calls are answered.
struct PublishedAll {};
struct Announcement {
    std::string text;
};
// A key to ask the keystroke listeners about; text holds what key.text
// points at once it is asked.
struct KeyQuestion {
    // Copied as given, so key.text still points at the caller's memory until ask_about_key
    // redirects it; it must not be read before that.
    bus_a11y_key key;
    std::string text;
    std::uint64_t serial;
};
using Change = std::variant<atspi::Window, WindowUpdate, ClosedWindow, Announcement, KeyQuestion,
                            PublishedAll>;

// Whether some client reads us. Until one does the bridge keeps nothing the
// program could publish, and the program publishes nothing; once one asks,
// the windows publish (filling) while its calls wait, then are answered.
enum class Interest { none, filling, served };

} // namespace

// State shared by two sides. The program's threads only append to changes under the mutex, read
// the atomics and wake the loop; the bridge thread takes the changes, owns the tree, the listeners
// and the held calls without a lock, and makes the host's callbacks. A field outside the mutex and
// the atomics must not be touched from a program thread while the bridge thread runs.
struct bus_a11y_bridge {
    // The connection must already be registered with the bus, since before that it has no unique
    // name to build the string from. A host without a wanted callback cannot be asked for its
    // windows, so such a bridge starts as served and keeps everything from the beginning.
    bus_a11y_bridge(DBusConnection* bus, const bus_a11y_host& given)
        : connection{bus}, application_name(given.application_name ? given.application_name : ""),
          toolkit_version(given.toolkit_version ? given.toolkit_version : ""), host(given),
          loop(bus), tree(application_name), unique_name(dbus_bus_get_unique_name(bus)),
          interest(given.wanted ? Interest::none : Interest::served),
          keeping(given.wanted == nullptr) {
        // The host struct was copied with its pointers; these two are turned to our own strings so
        // that the caller's need not outlive the start.
        host.application_name = application_name.c_str();
        host.toolkit_version = toolkit_version.c_str();
    }

    // Members are destroyed in reverse order, so this one has to stay declared before loop to be
    // closed after it.
    ConnectionOwner connection;
    std::string application_name;
    std::string toolkit_version;
    bus_a11y_host host;
    atspi::BusLoop loop;

    // The bridge thread's own.
    atspi::ObjectTree tree;
    atspi::EventListeners listeners;
    std::string unique_name;
    std::string desktop_name;
    std::string desktop_path{atspi::null_path};
    std::int32_t application_id = 0;
    // Registry calls not answered yet: changes wait for them, so that the
    // first snapshot's events reach the listeners already registered, from
    // an application the registry knows.
    int awaited_replies = 0;
    // The registry's keystroke listeners, as its last answer counted them,
    // whether the host was told that some listen, and the keys asked about
    // and not answered yet.
    std::size_t keystroke_listeners = 0;
    // The last value the host was told, so that it hears of changes only.
    bool keys_wanted_told = false;
    // A serial is removed when its key is answered, and only a serial found here is answered. That
    // keeps a key from being answered twice.
    std::set<std::uint64_t> keys_asked;
    // The registry's own name on the bus: its calls (the Id it gives at
    // Embed) are no client's.
    std::string registry_owner;
    // Moves forward only: want() leaves none, serve() ends in served, and nothing leads back, even
    // when the last listener goes.
    Interest interest;
    // A client that came after the windows were there hears nothing of
    // their first snapshots, as it would not have had they been kept all
    // along; listeners there at the start hear them as windows appearing.
    bool fill_quietly = false;
    std::chrono::steady_clock::time_point fill_until;
    // Calls waiting for the windows, referenced.
    std::vector<DBusMessage*> held;

    // Handed over from the program's threads.
    std::mutex mutex;
    // Guarded by mutex and applied in the order of arrival.
    std::vector<Change> changes;
    std::atomic<bool> stopping{false};
    // False once the thread has ended (stopped, or the bus went away):
    // changes are no longer kept.
    std::atomic<bool> serving{true};
    // Whether what the program publishes is kept: false until a client reads.
    std::atomic<bool> keeping;

    // Started last in start_bridge and joined in stop_bridge before the bridge is deleted.
    std::thread thread;
};

namespace atspi {

namespace {

// Put together anew for each call, as the desktop's name and path are known only after on_embedded
// has run.
Served served_by(bus_a11y_bridge& bridge) {
    return Served{bridge.tree, bridge.unique_name,    bridge.desktop_name,   bridge.desktop_path,
                  bridge.host, bridge.application_id, bridge.toolkit_version};
}

// Takes over the reply and releases it, sent or not; the call stays the caller's. A null reply
// sends nothing, and neither does a call flagged as wanting no reply.
void send_reply(DBusConnection* connection, DBusMessage* call, DBusMessage* reply) {
    if (reply && !dbus_message_get_no_reply(call)) {
        dbus_connection_send(connection, reply, nullptr);
    }
    if (reply) {
        dbus_message_unref(reply);
    }
}

// While the owner is unknown nobody counts as the registry.
bool from_registry(const bus_a11y_bridge& bridge, DBusMessage* message) {
    const char* sender = dbus_message_get_sender(message);
    return sender != nullptr && !bridge.registry_owner.empty() && bridge.registry_owner == sender;
}

// A client reads us: the program is asked for its windows.
void want(bus_a11y_bridge& bridge, bool quietly) {
    // Only the first reader gets past this, so its quietly decides for the whole fill.
    if (bridge.interest != Interest::none) {
        return;
    }
    bridge.interest = Interest::filling;
    bridge.fill_quietly = quietly;
    bridge.fill_until = std::chrono::steady_clock::now() + fill_wait;
    // Makes the loop come round when the wait is over, even if the program never reports its
    // windows as published.
    bridge.loop.set_deadline(bridge.fill_until);
    // Has to be set before the host is asked: publish_window drops whatever comes while this is
    // false, and the host may publish from inside the callback.
    bridge.keeping.store(true);
    // Not null here: only a bridge given this callback starts with an interest of none.
    bridge.host.wanted(bridge.host.context, &bridge);
}

// The windows are there (or the wait is over): the held calls are answered
// in the order they came.
void serve(bus_a11y_bridge& bridge) {
    // The last window and the end of the wait may both lead here; the second one finds nothing to
    // do.
    if (bridge.interest == Interest::served) {
        return;
    }
    bridge.interest = Interest::served;
    bridge.loop.set_deadline(std::nullopt);
    // Undoes the pause that on_accessible_call sets when too many calls are held.
    bridge.loop.set_paused(false);
    std::vector<DBusMessage*> held;
    // Each held call carries the reference taken in on_accessible_call, which is released once it
    // has been answered.
    held.swap(bridge.held);
    for (DBusMessage* call : held) {
        send_reply(bridge.connection.connection, call, answer_call(served_by(bridge), call));
        dbus_message_unref(call);
    }
}

// Serves the paths under the accessible prefix. Until the windows are there a client's call is put
// aside for serve() to answer, while the registry's own calls are answered at once and do not
// count as a reader.
DBusHandlerResult on_accessible_call(DBusConnection* connection, DBusMessage* call, void* data) {
    if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    if (bridge.interest != Interest::served && !from_registry(bridge, call)) {
        want(bridge, true);
        // libdbus lets go of the message when this handler returns, so keeping it takes a
        // reference of our own.
        bridge.held.push_back(dbus_message_ref(call));
        if (bridge.held.size() >= held_at_most) {
            bridge.loop.set_paused(true);
        }
        // Reported as handled though no answer has gone out yet; otherwise libdbus would itself
        // answer with an unknown-method error.
        return DBUS_HANDLER_RESULT_HANDLED;
    }
    send_reply(connection, call, answer_call(served_by(bridge), call));
    return DBUS_HANDLER_RESULT_HANDLED;
}

DBusHandlerResult on_cache_call(DBusConnection* connection, DBusMessage* call, void* data) {
    if (dbus_message_get_type(call) != DBUS_MESSAGE_TYPE_METHOD_CALL) {
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    if (!from_registry(bridge, call)) {
        want(bridge, true); // answered at once all the same: the cache is always empty
    }
    DBusMessage* reply = nullptr;
    if (dbus_message_is_method_call(call, "org.a11y.atspi.Cache", "GetItems")) {
        // Nothing is cached ahead: readers ask each object, which is cheap here.
        reply = dbus_message_new_method_return(call);
        if (reply) {
            DBusMessageIter iter;
            DBusMessageIter items;
            dbus_message_iter_init_append(reply, &iter);
            // Even an empty array must state the type of its elements, or the reply would not have
            // the signature a reader expects.
            dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "((so)(so)(so)iiassusau)",
                                             &items);
            dbus_message_iter_close_container(&iter, &items);
        }
    } else if (dbus_message_is_method_call(call, iface_interface_listing, "Introspect")) {
        reply = reply_string(call, DBUS_INTROSPECT_1_0_XML_DOCTYPE_DECL_NODE
                             "<node><interface name=\"org.a11y.atspi.Cache\">"
                             "<method name=\"GetItems\"><arg direction=\"out\" "
                             "type=\"a((so)(so)(so)iiassusau)\"/></method></interface></node>\n");
    } else {
        reply = dbus_message_new_error(call, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
    }
    send_reply(connection, call, reply);
    return DBUS_HANDLER_RESULT_HANDLED;
}

// The registry's name, from its answer, if not known yet.
void note_registry(bus_a11y_bridge& bridge, DBusMessage* reply) {
    // A null reply is allowed. Only a method return is believed, since an error may come from the
    // bus daemon, whose name must not pass for the registry's.
    const char* sender = reply ? dbus_message_get_sender(reply) : nullptr;
    if (sender != nullptr && bridge.registry_owner.empty() &&
        dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        bridge.registry_owner = sender;
    }
}

// A listener to an event we send counts as a reader. One already registered at the start hears the
// first windows as events; one that comes later gets a quiet fill. Listeners to other events are
// recorded but do not make the program publish.
void add_listener(bus_a11y_bridge& bridge, const char* bus_name, const char* event, bool at_start) {
    bridge.listeners.add(bus_name, event);
    if (covers_sent_events(event)) {
        want(bridge, !at_start);
    }
}

// The first two strings of a registry's listener entry (bus name, event);
// later fields, which versions of the registry add, are skipped.
bool listener_strings(DBusMessageIter* iter, const char** bus_name, const char** event) {
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING) {
        return false;
    }
    // The strings belong to the message and last only as long as it does, so the callers use them
    // before releasing it.
    dbus_message_iter_get_basic(iter, bus_name);
    dbus_message_iter_next(iter);
    if (dbus_message_iter_get_arg_type(iter) != DBUS_TYPE_STRING) {
        return false;
    }
    dbus_message_iter_get_basic(iter, event);
    return true;
}

void on_keystroke_listeners(DBusPendingCall* pending, void* data) {
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    // An answer without a count leaves the former one standing.
    if (const std::optional<std::size_t> count = keystroke_listener_count(reply)) {
        bridge.keystroke_listeners = *count;
    }
    if (reply) {
        dbus_message_unref(reply);
    }
    // Only a change between none and some is passed on: going from 1 listener to 2 says nothing,
    // going from 2 to 0 tells the host false.
    const bool wanted = bridge.keystroke_listeners > 0;
    if (wanted != bridge.keys_wanted_told && bridge.host.keys_wanted) {
        bridge.keys_wanted_told = wanted;
        bridge.host.keys_wanted(bridge.host.context, wanted);
    }
}

// The registry's signals say a listener came or went, not how many are
// left: the count is asked for again each time.
void ask_for_keystroke_listeners(bus_a11y_bridge& bridge) {
    DBusMessage* call =
        dbus_message_new_method_call(registry_bus_name, device_event_controller_path,
                                     device_event_controller, "GetKeystrokeListeners");
    if (!call) {
        return;
    }
    DBusPendingCall* pending = nullptr;
    // The send can succeed and still leave pending null, when the connection is already closed,
    // hence the second test. This call is not counted in awaited_replies, so changes do not wait
    // for it.
    if (dbus_connection_send_with_reply(bridge.connection.connection, call, &pending,
                                        registry_timeout_ms) &&
        pending) {
        dbus_pending_call_set_notify(pending, on_keystroke_listeners, &bridge, nullptr);
        // Gives up only our own reference; the connection holds the pending call until it is
        // answered or times out.
        dbus_pending_call_unref(pending);
    }
    dbus_message_unref(call);
}

void answer_key(bus_a11y_bridge& bridge, std::uint64_t serial, bool consumed) {
    // The erase is also the test: a serial already answered, or never asked about, ends here.
    if (bridge.keys_asked.erase(serial) == 0) {
        return;
    }
    if (bridge.host.key_answered) {
        bridge.host.key_answered(bridge.host.context, serial, consumed);
    }
}

// What one pending key call needs when its answer comes. It lives on the heap and is deleted by
// the function handed to libdbus along with it.
struct KeyCall {
    bus_a11y_bridge* bridge;
    std::uint64_t serial;
};

// A timeout also ends here, with an error made by libdbus as the reply, so a silent listener holds
// a key no longer than key_answer_timeout_ms.
void on_key_answer(DBusPendingCall* pending, void* data) {
    const auto& call = *static_cast<KeyCall*>(data);
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    answer_key(*call.bridge, call.serial, key_consumed(reply));
    if (reply) {
        dbus_message_unref(reply);
    }
}

// With no listener there is nobody to ask: the key is the window's at once.
void ask_about_key(bus_a11y_bridge& bridge, KeyQuestion& question) {
    // Recorded before anything is sent, because answer_key ignores a serial it does not find, and
    // the branch that asks nobody goes through it too.
    bridge.keys_asked.insert(question.serial);
    // Set only now that the question has stopped moving: a short std::string keeps its characters
    // inside itself, so a pointer taken earlier would be left behind by a move.
    question.key.text = question.text.c_str();
    DBusMessage* call = bridge.keystroke_listeners > 0 ? key_notification(question.key) : nullptr;
    DBusPendingCall* pending = nullptr;
    if (call &&
        dbus_connection_send_with_reply(bridge.connection.connection, call, &pending,
                                        key_answer_timeout_ms) &&
        pending) {
        dbus_pending_call_set_notify(pending, on_key_answer, new KeyCall{&bridge, question.serial},
                                     [](void* data) { delete static_cast<KeyCall*>(data); });
        dbus_pending_call_unref(pending);
    } else {
        // Reached with no listener, no message or no pending call. The key is answered as not
        // consumed, so the host is not left waiting.
        answer_key(bridge, question.serial, false);
    }
    if (call) {
        dbus_message_unref(call);
    }
}

// A filter, run on each incoming message before the object path handlers. It returns not yet
// handled on every path, so that method calls still reach those handlers.
DBusHandlerResult on_signal(DBusConnection*, DBusMessage* message, void* data) {
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_SIGNAL) {
        const char* member = dbus_message_get_member(message);
        // Compared by member name alone, as the match rules in run_bridge name no interface for
        // these two either.
        if (member != nullptr && (std::strcmp(member, "KeystrokeListenerRegistered") == 0 ||
                                  std::strcmp(member, "KeystrokeListenerDeregistered") == 0)) {
            ask_for_keystroke_listeners(bridge);
            return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
        }
    }
    if (dbus_message_is_signal(message, DBUS_INTERFACE_DBUS, "NameOwnerChanged")) {
        const char* name = nullptr;
        const char* old_owner = nullptr;
        const char* new_owner = nullptr;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING,
                                  &old_owner, DBUS_TYPE_STRING, &new_owner, DBUS_TYPE_INVALID) &&
            std::strcmp(name, registry_name) == 0) {
            // The new owner is an empty string when the registry leaves the bus; from then on no
            // sender is taken for it until a new owner is learnt.
            bridge.registry_owner = new_owner;
        }
        return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
    }
    const bool registered =
        dbus_message_is_signal(message, registry_interface, "EventListenerRegistered");
    const bool deregistered =
        dbus_message_is_signal(message, registry_interface, "EventListenerDeregistered");
    if (registered || deregistered) {
        DBusMessageIter iter;
        const char* bus_name = nullptr;
        const char* event = nullptr;
        if (dbus_message_iter_init(message, &iter) && listener_strings(&iter, &bus_name, &event)) {
            if (registered) {
                // False means not there at the start: if this listener is the first reader, the
                // windows are filled in without events.
                add_listener(bridge, bus_name, event, false);
            } else {
                bridge.listeners.remove(bus_name, event);
            }
        }
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

void on_registered_events(DBusPendingCall* pending, void* data) {
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    // Counted down whatever the reply holds, an error or a timeout included; otherwise
    // apply_changes would never run.
    --bridge.awaited_replies;
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    note_registry(bridge, reply);
    DBusMessageIter iter;
    DBusMessageIter array;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_iter_init(reply, &iter) &&
        dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_ARRAY) {
        dbus_message_iter_recurse(&iter, &array);
        while (dbus_message_iter_get_arg_type(&array) == DBUS_TYPE_STRUCT) {
            DBusMessageIter entry;
            dbus_message_iter_recurse(&array, &entry);
            const char* bus_name = nullptr;
            const char* event = nullptr;
            // An entry that does not begin with two strings is skipped and the rest are still
            // read.
            if (listener_strings(&entry, &bus_name, &event)) {
                add_listener(bridge, bus_name, event, true);
            }
            dbus_message_iter_next(&array);
        }
    }
    if (reply) {
        dbus_message_unref(reply);
    }
}

// The answer to Embed is a reference (so) to the desktop. It is stored only if both its parts are
// there.
void on_embedded(DBusPendingCall* pending, void* data) {
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    --bridge.awaited_replies;
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    note_registry(bridge, reply);
    const char* name = nullptr;
    const char* path = nullptr;
    DBusMessageIter iter;
    DBusMessageIter reference;
    if (reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN &&
        dbus_message_iter_init(reply, &iter) &&
        dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_STRUCT) {
        dbus_message_iter_recurse(&iter, &reference);
        // The type is checked before each read, since dbus_message_iter_get_basic stores whatever
        // is there without checking it against the pointer's type.
        if (dbus_message_iter_get_arg_type(&reference) == DBUS_TYPE_STRING) {
            dbus_message_iter_get_basic(&reference, &name);
            dbus_message_iter_next(&reference);
            if (dbus_message_iter_get_arg_type(&reference) == DBUS_TYPE_OBJECT_PATH) {
                dbus_message_iter_get_basic(&reference, &path);
            }
        }
    }
    if (name && path) {
        bridge.desktop_name = name;
        bridge.desktop_path = path;
    } else {
        // The error name points into the reply, so it is printed before the reply is released. A
        // refusal is only logged: the bridge goes on serving.
        const char* why = reply && dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_ERROR
                              ? dbus_message_get_error_name(reply)
                              : "no answer";
        std::fprintf(stderr, "accessibility: the registry did not take the application (%s)\n",
                     why);
    }
    if (reply) {
        dbus_message_unref(reply);
    }
}

// Sends a call whose answer comes to on_reply in the bridge's loop.
void call_registry(bus_a11y_bridge& bridge, const char* path, const char* interface_name,
                   const char* method, void (*append)(bus_a11y_bridge&, DBusMessage*),
                   DBusPendingCallNotifyFunction on_reply) {
    DBusMessage* call = dbus_message_new_method_call(registry_name, path, interface_name, method);
    if (!call) {
        return;
    }
    if (append) {
        append(bridge, call);
    }
    DBusPendingCall* pending = nullptr;
    if (dbus_connection_send_with_reply(bridge.connection.connection, call, &pending,
                                        registry_timeout_ms) &&
        pending) {
        // Counted only when a callback is about to be attached, because it is the callback that
        // counts down. A call that could not be sent must not hold the changes back.
        ++bridge.awaited_replies;
        dbus_pending_call_set_notify(pending, on_reply, &bridge, nullptr);
        dbus_pending_call_unref(pending);
    }
    dbus_message_unref(call);
}

void on_registry_owner(DBusPendingCall* pending, void* data) {
    auto& bridge = *static_cast<bus_a11y_bridge*>(data);
    DBusMessage* reply = dbus_pending_call_steal_reply(pending);
    const char* owner = nullptr;
    // An owner already learnt from a signal or from another reply is kept.
    if (reply && bridge.registry_owner.empty() &&
        dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &owner, DBUS_TYPE_INVALID)) {
        bridge.registry_owner = owner;
    }
    if (reply) {
        dbus_message_unref(reply);
    }
}

// Not yet started, the registry has no owner: NameOwnerChanged names it
// once the bus has started it.
void ask_for_registry_owner(bus_a11y_bridge& bridge) {
    DBusMessage* call = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS,
                                                     DBUS_INTERFACE_DBUS, "GetNameOwner");
    if (!call) {
        return;
    }
    // libdbus takes the address of the pointer, so the constant needs a variable of its own.
    const char* name = registry_name;
    dbus_message_append_args(call, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
    DBusPendingCall* pending = nullptr;
    if (dbus_connection_send_with_reply(bridge.connection.connection, call, &pending,
                                        registry_timeout_ms) &&
        pending) {
        dbus_pending_call_set_notify(pending, on_registry_owner, &bridge, nullptr);
        dbus_pending_call_unref(pending);
    }
    dbus_message_unref(call);
}

void append_our_root(bus_a11y_bridge& bridge, DBusMessage* call) {
    DBusMessageIter iter;
    dbus_message_iter_init_append(call, &iter);
    append_reference(&iter, bridge.unique_name, root_path);
}

void send_events(bus_a11y_bridge& bridge, const std::vector<Event>& events) {
    for (const Event& event : events) {
        // Checked first, so that no signal is built for an event nobody listens to.
        if (!bridge.listeners.wants(event_class(event))) {
            continue;
        }
        if (DBusMessage* signal = event_signal(event, bridge.unique_name)) {
            dbus_connection_send(bridge.connection.connection, signal, nullptr);
            dbus_message_unref(signal);
        }
    }
}

void apply_changes(bus_a11y_bridge& bridge) {
    std::vector<Change> changes;
    {
        // The lock covers the swap alone. The changes are then worked through without it, so the
        // program's threads do not wait for bus traffic, and a host callback may publish without
        // blocking on this mutex.
        const std::lock_guard lock(bridge.mutex);
        changes.swap(bridge.changes);
    }
    // Gathered anew at each use, because the changes handled in this loop add and remove windows.
    const auto windows = [&bridge] {
        std::vector<const Window*> all;
        for (const ObjectId& child : bridge.tree.children(ObjectId{}))
            all.push_back(bridge.tree.window(child.surface));
        return all;
    };
    for (Change& change : changes) {
        // The last branch takes whatever is left to be a ClosedWindow, so a new kind of Change
        // needs a branch of its own before it, or std::get throws.
        if (const auto* said = std::get_if<Announcement>(&change)) {
            send_events(bridge, {announcement_event(windows(), said->text)});
        } else if (auto* question = std::get_if<KeyQuestion>(&change)) {
            ask_about_key(bridge, *question);
        } else if (auto* window = std::get_if<Window>(&change)) {
            // Read before the window is moved into the tree, as it is needed again for the events.
            const std::uint64_t surface = window->surface;
            const auto before = bridge.tree.put(std::move(*window));
            // True for a window new to the tree during a quiet fill. One published again in that
            // time has a former state to compare with and does send its events.
            const bool caught_up =
                !before && bridge.interest == Interest::filling && bridge.fill_quietly;
            if (bridge.listeners.any() && !caught_up) {
                send_events(bridge,
                            window_events(before ? &*before : nullptr, *bridge.tree.window(surface),
                                          bridge.tree.window_index(surface)));
            }
        } else if (auto* update = std::get_if<WindowUpdate>(&change)) {
            const std::uint64_t surface = update->changed.surface;
            const auto updated = bridge.tree.update(update->changed);
            if (updated && bridge.listeners.any()) {
                // The former state is compared with the tree's whole window when the update says
                // so, otherwise only with the nodes that were sent.
                send_events(bridge, window_events(&updated->before,
                                                  updated->whole ? *bridge.tree.window(surface)
                                                                 : update->changed,
                                                  bridge.tree.window_index(surface)));
            }
        } else if (std::holds_alternative<PublishedAll>(change)) {
            serve(bridge);
        } else if (const auto removed =
                       bridge.tree.remove(std::get<ClosedWindow>(change).surface)) {
            send_events(bridge, closed_window_events(removed->first, removed->second));
            // Closing a popup menu gives the focus back to a window that stays, so that is told as
            // well. The list is taken after the removal and no longer holds the menu.
            if (removed->first.role == bus_role_popup_menu)
                send_events(bridge, focus_back_events(windows()));
        }
    }
}

void run_bridge(bus_a11y_bridge& bridge) {
    DBusConnection* connection = bridge.connection.connection;
    // Listeners are watched before they are asked for, so that none is missed.
    for (const char* member : {"EventListenerRegistered", "EventListenerDeregistered"}) {
        const std::string rule = std::string("type='signal',interface='") + registry_interface +
                                 "',member='" + member + "'";
        // Without a DBusError to fill in, libdbus sends the rule and does not wait for an answer.
        dbus_bus_add_match(connection, rule.c_str(), nullptr);
    }
    // The registry's name before anything it sends: its own calls are told
    // from a client's by it.
    const std::string owner_rule = std::string("type='signal',sender='") + DBUS_SERVICE_DBUS +
                                   "',interface='" + DBUS_INTERFACE_DBUS +
                                   "',member='NameOwnerChanged',arg0='" + registry_name + "'";
    dbus_bus_add_match(connection, owner_rule.c_str(), nullptr);
    ask_for_registry_owner(bridge);
    call_registry(bridge, registry_path, registry_interface, "GetRegisteredEvents", nullptr,
                  on_registered_events);
    for (const char* member : {"KeystrokeListenerRegistered", "KeystrokeListenerDeregistered"}) {
        const std::string rule = std::string("type='signal',member='") + member + "'";
        dbus_bus_add_match(connection, rule.c_str(), nullptr);
    }
    ask_for_keystroke_listeners(bridge);
    call_registry(bridge, root_path.data(), "org.a11y.atspi.Socket", "Embed", append_our_root,
                  on_embedded);
    bool lost = false;
    while (!bridge.stopping.load()) {
        // Waits for the two calls made through call_registry. Each ends in an answer or a timeout,
        // so changes are held back for about registry_timeout_ms at most, and they stay queued
        // meanwhile.
        if (bridge.awaited_replies == 0) {
            apply_changes(bridge);
        }
        // Comes after apply_changes, so windows already applied are in the tree when the held
        // calls are answered. It does not depend on the awaited replies: clients get their answers
        // even if the registry is slow.
        if (bridge.interest == Interest::filling &&
            std::chrono::steady_clock::now() >= bridge.fill_until) {
            serve(bridge);
        }
        if (!bridge.loop.run_once()) {
            std::fprintf(stderr, "accessibility: the bus closed the connection\n");
            lost = true;
            break;
        }
    }
    // Has to come before the queue is emptied below. The program's threads check serving again
    // under the mutex, so a change either got in before the swap and is found in left, or its
    // sender sees false and does not add it.
    bridge.serving.store(false);
    // Calls still held get no answer; only their references are given back.
    for (DBusMessage* call : bridge.held) {
        dbus_message_unref(call);
    }
    bridge.held.clear();
    std::vector<Change> left;
    {
        const std::lock_guard lock(bridge.mutex);
        left.swap(bridge.changes);
    }
    // Every key asked about is answered: nobody consumed it.
    for (const Change& change : left) {
        if (const auto* question = std::get_if<KeyQuestion>(&change)) {
            // Keys queued but never asked about join those still open, so that one loop answers
            // both.
            bridge.keys_asked.insert(question->serial);
        }
    }
    while (!bridge.keys_asked.empty()) {
        // The serial is passed by value, as answer_key erases the very element it came from. Each
        // round removes one, which ends the loop.
        answer_key(bridge, *bridge.keys_asked.begin(), false);
    }
    // Only for a lost bus, not for a requested stop, and last of all. It runs on the bridge
    // thread, so stop_bridge must not be called from inside it: the thread would be joining
    // itself.
    if (lost && bridge.host.bus_lost) {
        bridge.host.bus_lost(bridge.host.context, &bridge);
    }
}

} // namespace

// Returns null without a bus address, a host or its request callback, which the handlers call
// untested. The other callbacks may be null. On success the caller owns the bridge and ends it
// with stop_bridge.
bus_a11y_bridge* start_bridge(const char* bus_address, const bus_a11y_host* host) {
    if (!bus_address || !host || !host->request) {
        return nullptr;
    }
    dbus_threads_init_default();
    DBusError error;
    dbus_error_init(&error);
    // A private connection can be closed later without disturbing a shared one that other code in
    // the process may use.
    DBusConnection* connection = dbus_connection_open_private(bus_address, &error);
    // Joining the bus gives the connection the unique name that the bridge's constructor reads.
    if (connection && !dbus_bus_register(connection, &error)) {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
        connection = nullptr;
    }
    if (!connection) {
        if (host->quiet == 0) {
            std::fprintf(stderr, "accessibility: cannot join the accessibility bus: %s\n",
                         error.message ? error.message : "unknown error");
        }
        dbus_error_free(&error);
        return nullptr;
    }
    // Losing the accessibility bus must not end the program; run_bridge notices it and tells the
    // host.
    dbus_connection_set_exit_on_disconnect(connection, FALSE);
    auto* bridge = new bus_a11y_bridge(connection, *host);
    static const DBusObjectPathVTable accessible_vtable{
        nullptr, on_accessible_call, nullptr, nullptr, nullptr, nullptr};
    static const DBusObjectPathVTable cache_vtable{nullptr, on_cache_call, nullptr,
                                                   nullptr, nullptr,       nullptr};
    const std::string prefix(accessible_prefix);
    const std::string cache(cache_path);
    // The steps run in order and stop at the first failure. The fallback takes every path below
    // the prefix, so objects need no registration of their own as windows come and go.
    const bool served =
        bridge->loop.valid() &&
        dbus_connection_register_fallback(connection, prefix.c_str(), &accessible_vtable, bridge) &&
        dbus_connection_register_object_path(connection, cache.c_str(), &cache_vtable, bridge) &&
        dbus_connection_add_filter(connection, on_signal, bridge, nullptr);
    if (!served) {
        std::fprintf(stderr, "accessibility: cannot serve the object tree\n");
        // No thread has been started yet, so the bridge can be deleted directly; its connection
        // member closes the connection.
        delete bridge;
        return nullptr;
    }
    // Last, when everything the thread uses is in place; from here on the bridge thread dispatches
    // the connection.
    bridge->thread = std::thread([bridge] { run_bridge(*bridge); });
    return bridge;
}

namespace {

void hand_over(bus_a11y_bridge* bridge, Change change) {
    {
        const std::lock_guard lock(bridge->mutex);
        // Tested under the mutex, to fit with the final emptying in run_bridge; the earlier tests
        // in the callers merely save needless work.
        if (bridge->serving.load()) {
            bridge->changes.emplace_back(std::move(change));
        }
    }
    bridge->loop.wake();
}

} // namespace

void publish_window(bus_a11y_bridge* bridge, const bus_a11y_window* window) {
    // Tested before the copy is made, so that publishing costs next to nothing while no client
    // reads.
    if (!bridge || !window || window->surface == 0 || !bridge->serving.load() ||
        !bridge->keeping.load()) {
        return;
    }
    hand_over(bridge, copy_window(*window));
}

void update_window(bus_a11y_bridge* bridge, const bus_a11y_window* changed) {
    if (!bridge || !changed || changed->surface == 0 || !bridge->serving.load() ||
        !bridge->keeping.load()) {
        return;
    }
    hand_over(bridge, WindowUpdate{copy_window(*changed)});
}

void published_all(bus_a11y_bridge* bridge) {
    if (bridge && bridge->serving.load()) {
        hand_over(bridge, PublishedAll{});
    }
}

void close_window(bus_a11y_bridge* bridge, std::uint64_t surface) {
    if (!bridge || surface == 0) {
        return;
    }
    {
        const std::lock_guard lock(bridge->mutex);
        // Unlike publishing, closing does not ask whether windows are kept: for a surface that the
        // tree does not hold, the removal finds nothing and no event is sent.
        if (bridge->serving.load()) {
            bridge->changes.emplace_back(ClosedWindow{surface});
        }
    }
    bridge->loop.wake();
}

void announce(bus_a11y_bridge* bridge, const char* text) {
    if (!bridge || !text || !bridge->serving.load()) {
        return;
    }
    // Bounded as a screen reader would say it: a sentence, not a file.
    constexpr std::size_t longest = 1000;
    // Reads no further than the limit: of a text of 1200 bytes the first 1000 are kept. The copy
    // lets the caller free its text at once.
    std::string said(text, strnlen(text, longest));
    {
        const std::lock_guard lock(bridge->mutex);
        if (bridge->serving.load()) {
            bridge->changes.emplace_back(Announcement{std::move(said)});
        }
    }
    bridge->loop.wake();
}

// True promises that key_answered, if the host has one, is called once with this serial, also when
// the bridge stops first; false means it will not be called. Serials must differ while their keys
// are open, as they are kept in a set.
bool ask_about_key(bus_a11y_bridge* bridge, const bus_a11y_key* key, std::uint64_t serial) {
    if (!bridge || !key || !bridge->serving.load()) {
        return false;
    }
    // A key's text is a character or a keysym's name.
    constexpr std::size_t longest = 64;
    KeyQuestion question{*key, key->text ? std::string(key->text, strnlen(key->text, longest)) : "",
                         serial};
    {
        // Does not go through hand_over, which would not tell whether the question was taken, and
        // the caller has to know.
        const std::lock_guard lock(bridge->mutex);
        if (!bridge->serving.load()) {
            return false;
        }
        bridge->changes.emplace_back(std::move(question));
    }
    bridge->loop.wake();
    return true;
}

// Null does nothing. The bridge is gone on return, so no other thread may still be using it.
void stop_bridge(bus_a11y_bridge* bridge) {
    if (!bridge) {
        return;
    }
    bridge->stopping.store(true);
    bridge->loop.wake();
    if (bridge->thread.joinable()) {
        // Keys still open are answered on the bridge thread before it ends, so the caller must not
        // hold a lock here that its key_answered callback needs.
        bridge->thread.join();
    }
    DBusConnection* connection = bridge->connection.connection;
    // The filter and both paths were registered with the bare bridge pointer, so they are taken
    // off before it is deleted.
    dbus_connection_remove_filter(connection, on_signal, bridge);
    dbus_connection_unregister_object_path(connection, std::string(accessible_prefix).c_str());
    dbus_connection_unregister_object_path(connection, std::string(cache_path).c_str());
    delete bridge;
}

} // namespace atspi
