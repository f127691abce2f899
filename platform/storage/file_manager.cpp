// SPDX-License-Identifier: MIT
#include "platform/storage/file_manager.h"

#include "platform/storage/user_dirs.h"
#include "platform/support/fd.h"
#include "platform/support/library_function.h"
#include "platform/support/program_name.h"
#include "platform/support/wake_fd.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <optional>
#include <poll.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <system_error>
#include <thread>
#include <type_traits>
#include <unistd.h>

// Shows a folder, or selects a file in it, by calling the session bus's file manager, and runs
// xdg-open when that call cannot be sent, is refused or gets no answer in time. Callers put a
// request into a single slot guarded by a mutex; a helper thread, started at the first request,
// takes it from there. The helper's one poll loop serves the wake descriptor, the bus connection
// and the xdg-open processes still running. The slot is freed when the outcome is known or an
// xdg-open has taken the request over, and until then further callers only add their callbacks to
// it.
extern char** environ;

namespace {

// Serves both as the bus name the call is sent to and as the interface the method belongs to.
constexpr const char* manager_name = "org.freedesktop.FileManager1";
constexpr const char* manager_path = "/org/freedesktop/FileManager1";

// The few libdbus calls we make, looked up once in the library opened at
// the first use. Never closed: libdbus keeps process-wide state.
struct DBusCalls {
// decltype never evaluates its operand, so naming the function gives the pointer its exact type
// from the header without making the program link against libdbus.
#define DBUS_LIBRARY_CALL(name) decltype(&::name) name = nullptr;
// One list drives both the pointers declared here and the lookups in dbus_calls(), so a function
// added to it is declared and resolved together. A call used through this struct but not listed
// fails to compile.
#define DBUS_LIBRARY_CALLS(X)                                                                      \
    X(dbus_threads_init_default)                                                                   \
    X(dbus_error_init)                                                                             \
    X(dbus_error_free)                                                                             \
    X(dbus_error_is_set)                                                                           \
    X(dbus_set_error_from_message)                                                                 \
    X(dbus_connection_open_private)                                                                \
    X(dbus_bus_register)                                                                           \
    X(dbus_connection_set_exit_on_disconnect)                                                      \
    X(dbus_connection_close)                                                                       \
    X(dbus_connection_unref)                                                                       \
    X(dbus_connection_send_with_reply)                                                             \
    X(dbus_connection_read_write)                                                                  \
    X(dbus_connection_dispatch)                                                                    \
    X(dbus_connection_get_unix_fd)                                                                 \
    X(dbus_connection_get_is_connected)                                                            \
    X(dbus_connection_has_messages_to_send)                                                        \
    X(dbus_pending_call_get_completed)                                                             \
    X(dbus_pending_call_steal_reply)                                                               \
    X(dbus_pending_call_cancel)                                                                    \
    X(dbus_pending_call_unref)                                                                     \
    X(dbus_message_new_method_call)                                                                \
    X(dbus_message_set_auto_start)                                                                 \
    X(dbus_message_get_type)                                                                       \
    X(dbus_message_unref)                                                                          \
    X(dbus_message_iter_init_append)                                                               \
    X(dbus_message_iter_open_container)                                                            \
    X(dbus_message_iter_append_basic)                                                              \
    X(dbus_message_iter_close_container)
    DBUS_LIBRARY_CALLS(DBUS_LIBRARY_CALL)
#undef DBUS_LIBRARY_CALL
    bool loaded = false;
    // Why loaded is false; BusCall::start hands it on as its reason.
    std::string error;
};

// The static's initializer runs once, even with several threads arriving together, and its result
// stands for the life of the process: after a failed load, later calls get the same error and do
// not try again.
const DBusCalls& dbus_calls() {
    static DBusCalls* const calls = [] {
        auto* c = new DBusCalls;
        void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            c->error = why != nullptr ? why : "libdbus-1.so.3 not found";
            return c;
        }
        // The lookups go on after a miss; one missing function is enough to leave loaded false, so
        // no caller goes on to use a half-filled table.
        bool all = true;
#define DBUS_LIBRARY_LOOKUP(name)                                                                  \
    c->name = library_function<std::remove_pointer_t<decltype(&::name)>>(library, #name);          \
    all = all && c->name != nullptr;
        DBUS_LIBRARY_CALLS(DBUS_LIBRARY_LOOKUP)
#undef DBUS_LIBRARY_LOOKUP
        if (!all) {
            c->error = "libdbus-1.so.3 lacks a call we need";
            return c;
        }
        // Has to come before other use of libdbus from several threads, hence before loaded is set
        // and the table is handed out.
        c->dbus_threads_init_default();
        c->loaded = true;
        return c;
    }();
    return *calls;
}

// The session bus's address, read afresh each time (libdbus's own lookup
// keeps the first it saw); none when there is no bus to ask: libdbus would
// try to start one of its own, which showing a folder must never do.
std::optional<std::string> session_bus_address() {
    // An empty variable counts as unset, here and for XDG_RUNTIME_DIR below.
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return std::string(address);
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return std::nullopt;
    const std::string socket = std::string(runtime) + "/bus";
    struct stat info {};
    // A missing path, or something there that is not a socket, means there is no bus, and the
    // caller then goes to xdg-open.
    if (stat(socket.c_str(), &info) != 0 || !S_ISSOCK(info.st_mode))
        return std::nullopt;
    // A D-Bus address gives characters such as ',' and ';' a meaning of their own, so bytes
    // outside the permitted set are written as %xx. "/run/user/1000/bus" passes unchanged; a
    // space, 0x20, becomes "%20" from its high half 2 and low half 0.
    std::string escaped;
    for (const char c : socket) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || std::strchr("-_/.\\*", c) != nullptr) {
            escaped += c;
        } else {
            static constexpr char hex[] = "0123456789abcdef";
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 0xF];
        }
    }
    return "unix:path=" + escaped;
}

// A call to the session bus's file manager under way: its own connection,
// read by the helper's poll, and the answer awaited.
class BusCall {
public:
    BusCall() = default;
    BusCall(const BusCall&) = delete;
    BusCall& operator=(const BusCall&) = delete;
    ~BusCall() { end(); }

    // Sends ShowItems (selected not empty) or ShowFolders; false with
    // *why when it could not be sent. A file manager is not started for
    // it: one must already own the name.
    bool start(const std::string& folder, const std::string& selected, std::string* why);
    // pending_ is set only between a successful start() and end(), so it doubles as the state of
    // the whole call.
    bool under_way() const { return pending_ != nullptr; }
    // The descriptor to poll and the events to poll it for.
    int fd() const;
    short events() const;
    // Reads and writes what is ready; the outcome once the call has one.
    std::optional<FileManagerOutcome> advance();
    // Gives the call up: an answer that comes later is never read.
    void end();

private:
    DBusConnection* bus_ = nullptr;
    DBusPendingCall* pending_ = nullptr;
    // Which method was sent, kept so that advance() can name the route when the answer comes.
    bool items_ = false;
};

// Must not be called while a call is under way, since it overwrites bus_ and pending_. The helper
// keeps to that by starting only a request not yet started, and the slot stays taken until the
// call has ended.
bool BusCall::start(const std::string& folder, const std::string& selected, std::string* why) {
    const std::optional<std::string> address = session_bus_address();
    if (!address) {
        *why = "no session bus";
        return false;
    }
    const DBusCalls& d = dbus_calls();
    if (!d.loaded) {
        *why = d.error;
        return false;
    }
    DBusError error;
    d.dbus_error_init(&error);
    // A private connection is shared with no other user of libdbus in the process, so end() may
    // close it. libdbus requires that close before the last reference is dropped.
    bus_ = d.dbus_connection_open_private(address->c_str(), &error);
    // A connection opened by address is not yet known to the bus: it must register before it may
    // send other messages.
    if (bus_ != nullptr && !d.dbus_bus_register(bus_, &error)) {
        d.dbus_connection_close(bus_);
        d.dbus_connection_unref(bus_);
        bus_ = nullptr;
    }
    if (bus_ == nullptr) {
        *why = d.dbus_error_is_set(&error) ? error.message : "no session bus";
        // Frees error.message, so the text has to be copied into *why first.
        d.dbus_error_free(&error);
        return false;
    }
    // A bus that goes away must not end the program.
    d.dbus_connection_set_exit_on_disconnect(bus_, FALSE);
    items_ = !selected.empty();
    DBusMessage* call = d.dbus_message_new_method_call(manager_name, manager_path, manager_name,
                                                       items_ ? "ShowItems" : "ShowFolders");
    // Both methods take the same arguments, an array of URIs and a startup id, so only the method
    // name and the one URI differ.
    const std::string uri = file_uri(items_ ? selected : folder);
    // append_basic wants the address of a char pointer, not the text itself, so both strings need
    // a named pointer variable.
    const char* uri_text = uri.c_str();
    const char* startup_id = "";
    DBusMessageIter args;
    DBusMessageIter uris;
    bool built = call != nullptr;
    if (built) {
        // Without an owner the bus answers at once that there is none.
        d.dbus_message_set_auto_start(call, FALSE);
        d.dbus_message_iter_init_append(call, &args);
        built = d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY,
                                                   DBUS_TYPE_STRING_AS_STRING, &uris) &&
                d.dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri_text) &&
                d.dbus_message_iter_close_container(&args, &uris) &&
                d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &startup_id);
    }
    // The helper keeps its own time: libdbus's would need a loop of its own.
    const bool sent =
        built && d.dbus_connection_send_with_reply(bus_, call, &pending_, DBUS_TIMEOUT_INFINITE) &&
        pending_ != nullptr;
    // The connection holds its own reference to a message it has queued, so ours is dropped
    // whether or not the send worked.
    if (call != nullptr)
        d.dbus_message_unref(call);
    // libdbus can report success and still leave the pending call null, when the connection is
    // already disconnected; that counts as not sent. end() then also closes the connection opened
    // above.
    if (!sent) {
        *why = "the call failed";
        end();
        return false;
    }
    return true;
}

// Returns -1 without a connection; poll ignores an entry with a negative descriptor.
int BusCall::fd() const {
    int fd = -1;
    if (bus_ == nullptr || !dbus_calls().dbus_connection_get_unix_fd(bus_, &fd))
        return -1;
    return fd;
}

short BusCall::events() const {
    const bool writing = bus_ != nullptr && dbus_calls().dbus_connection_has_messages_to_send(bus_);
    // POLLOUT is asked for only while output is queued: a socket is writable nearly all the time,
    // and poll would otherwise return at once on each round.
    return static_cast<short>(POLLIN | (writing ? POLLOUT : 0));
}

std::optional<FileManagerOutcome> BusCall::advance() {
    const DBusCalls& d = dbus_calls();
    if (pending_ == nullptr)
        return std::nullopt;
    // What is ready is written and read, and everything read is handled:
    // an answer read along with other bytes leaves nothing for the next poll
    // to wake up for.
    d.dbus_connection_read_write(bus_, 0);
    // Dispatching is what completes the pending call, so the check below must come after it.
    while (d.dbus_connection_dispatch(bus_) == DBUS_DISPATCH_DATA_REMAINS) {
    }
    if (!d.dbus_pending_call_get_completed(pending_)) {
        // Still connected means only that the answer is not here yet. Once disconnected it can
        // never come, so the call ends now and does not wait for its deadline.
        if (d.dbus_connection_get_is_connected(bus_))
            return std::nullopt;
        end();
        return FileManagerOutcome{FileManagerRoute::failed, "the session bus went away"};
    }
    // Stealing passes the reply's ownership to us, hence the unref below.
    DBusMessage* reply = d.dbus_pending_call_steal_reply(pending_);
    FileManagerOutcome outcome;
    if (reply != nullptr && d.dbus_message_get_type(reply) == DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        outcome.route =
            items_ ? FileManagerRoute::bus_show_items : FileManagerRoute::bus_show_folders;
    } else {
        // An error reply, for instance that nobody owns the name, gives its message as the reason,
        // or its error name when it carries no message.
        DBusError error;
        d.dbus_error_init(&error);
        if (reply != nullptr && d.dbus_set_error_from_message(&error, reply))
            outcome.reason = error.message != nullptr ? error.message : error.name;
        else
            outcome.reason = "the call failed";
        d.dbus_error_free(&error);
    }
    if (reply != nullptr)
        d.dbus_message_unref(reply);
    end();
    return outcome;
}

// May be called at any point and more than once: each pointer is cleared after its release. The
// pending call goes before the connection it belongs to.
void BusCall::end() {
    const DBusCalls& d = dbus_calls();
    if (pending_ != nullptr) {
        d.dbus_pending_call_cancel(pending_);
        d.dbus_pending_call_unref(pending_);
        pending_ = nullptr;
    }
    if (bus_ != nullptr) {
        d.dbus_connection_close(bus_);
        d.dbus_connection_unref(bus_);
        bus_ = nullptr;
    }
}

// xdg-open on the folder, with an argument vector and no shell. Our own
// descriptors stay ours. Sets *child to the started process.
FileManagerOutcome start_xdg_open(const std::string& folder, pid_t* child) {
    FileManagerOutcome outcome;
    posix_spawn_file_actions_t actions;
    if (posix_spawn_file_actions_init(&actions) != 0) {
        outcome.reason = "cannot start xdg-open";
        return outcome;
    }
    // What xdg-open prints to standard output is thrown away; its standard error stays ours.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    // argv takes pointers to non-const char, so the strings are copied into variables that outlive
    // the spawn.
    std::string program = "xdg-open";
    std::string argument = folder;
    char* argv[] = {program.data(), argument.data(), nullptr};
    // posix_spawnp looks the program up in PATH and returns the error number itself; errno is not
    // to be read for it.
    const int error = posix_spawnp(child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        *child = 0;
        outcome.reason = std::string("cannot start xdg-open: ") + std::strerror(error);
        return outcome;
    }
    // Says only that the process has started; whether it worked is judged by outcome_of_xdg_open
    // once it has ended.
    outcome.route = FileManagerRoute::xdg_open;
    return outcome;
}

// What xdg-open's end says, once waited for (so that it leaves no zombie).
FileManagerOutcome outcome_of_xdg_open(bool waited, int status) {
    FileManagerOutcome outcome;
    if (waited && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.route = FileManagerRoute::xdg_open;
    } else {
        outcome.reason = "xdg-open failed";
        if (waited && WIFEXITED(status))
            outcome.reason += " with status " + std::to_string(WEXITSTATUS(status));
    }
    return outcome;
}

} // namespace

std::string file_uri(const std::string& path) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string uri = "file://";
    for (const char ch : path) {
        const auto c = static_cast<unsigned char>(ch);
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' || c == '~' ||
                           c == '/';
        if (plain) {
            uri += ch;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0xF];
        }
    }
    return uri;
}

namespace {

// A request under way and everyone waiting for its outcome.
struct Request {
    std::string folder;
    std::string selected;
    std::vector<std::function<void(FileManagerOutcome)>> done;
    // Set when the helper takes the request up. The request stays in the slot after that, so that
    // later callers can still join it.
    bool started = false;
};

// An xdg-open still running, and those waiting for its end.
struct Opener {
    pid_t pid = 0;
    UniqueFd exited; // readable once it has ended; -1 where pidfds are missing
    std::string folder;
    std::vector<std::function<void(FileManagerOutcome)>> done;
};

// Gives a descriptor that polls readable once the process ends, or -1 when the kernel refuses or
// lacks the call; run() then checks on a timer. The pid cannot have passed to another process as
// long as the child has not been waited for.
UniqueFd exit_descriptor(pid_t pid) {
#ifdef SYS_pidfd_open
    return UniqueFd(static_cast<int>(syscall(SYS_pidfd_open, pid, 0)));
#else
    (void)pid;
    return UniqueFd();
#endif
}

// Prints failures only, and skips empty callbacks, since a caller may pass none.
void report(const std::string& folder, const FileManagerOutcome& outcome,
            const std::vector<std::function<void(FileManagerOutcome)>>& done) {
    if (outcome.route == FileManagerRoute::failed)
        std::printf("%s: cannot show '%s' in a file manager: %s\n", program_name(), folder.c_str(),
                    outcome.reason.c_str());
    for (const auto& each : done)
        if (each)
            each(outcome);
}

} // namespace

struct FileManagerRequests::State {
    explicit State(std::chrono::milliseconds timeout) : call_timeout(timeout) {}

    void run();
    void wake_helper() const { wake.wake(); }
    // The request under way has its outcome, or has become an xdg-open.
    std::vector<std::function<void(FileManagerOutcome)>> take_done();
    void fall_back(const std::string& folder);

    const std::chrono::milliseconds call_timeout;
    const WakeFd wake;

    std::mutex mutex;
    // Empty means the next show() starts a new request; filled means it joins this one. Guarded by
    // mutex, as is stopping.
    std::optional<Request> request;
    bool stopping = false;
    std::thread helper;

    // The helper's own.
    BusCall call;
    // Meaningful, like call_folder, only while call is under way.
    std::chrono::steady_clock::time_point call_due;
    std::string call_folder;
    std::vector<Opener> openers;
};

// Empties the slot and hands the callbacks out, so the helper runs them with the mutex released,
// and a callback may itself call show().
std::vector<std::function<void(FileManagerOutcome)>> FileManagerRequests::State::take_done() {
    const std::lock_guard guard(mutex);
    std::vector<std::function<void(FileManagerOutcome)>> done;
    if (request)
        done = std::move(request->done);
    request.reset();
    return done;
}

// xdg-open on the folder; its end is the request's outcome.
void FileManagerRequests::State::fall_back(const std::string& folder) {
    pid_t child = 0;
    const FileManagerOutcome outcome = start_xdg_open(folder, &child);
    if (outcome.route == FileManagerRoute::failed) {
        report(folder, outcome, take_done());
        return;
    }
    // xdg-open stays as long as a file manager it runs in the foreground
    // (pcmanfm) has its window open: the next request must not wait for
    // that window to close.
    openers.push_back({child, exit_descriptor(child), folder, take_done()});
}

// Each round takes up a new request, sleeps in poll, then moves the bus call and the xdg-opens
// forward. On stopping it returns at once: callbacks still waiting are dropped without being run.
void FileManagerRequests::State::run() {
    for (;;) {
        std::optional<Request> starting;
        {
            const std::lock_guard guard(mutex);
            if (stopping)
                return;
            if (request && !request->started) {
                request->started = true;
                // The callbacks are left behind in the slot on purpose: more may be added while
                // the call runs, and take_done() collects them all at the end.
                starting = Request{request->folder, request->selected, {}, true};
            }
        }
        if (starting) {
            std::string why; // the bus's, for no one: xdg-open is asked instead
            // Creating the folder comes first, as neither the file manager nor xdg-open could show
            // one that is not there. It may touch a slow disk, which here holds up only the
            // helper.
            if (make_directories(starting->folder, 0755) != B_OK) {
                report(starting->folder,
                       {FileManagerRoute::failed,
                        std::string("cannot make the folder: ") + std::strerror(errno)},
                       take_done());
            } else if (call.start(starting->folder, starting->selected, &why)) {
                call_folder = starting->folder;
                call_due = std::chrono::steady_clock::now() + call_timeout;
            } else {
                fall_back(starting->folder);
            }
        }

        // The results in revents are never read: poll only ends the sleep, and afterwards each
        // source is asked directly, so the order of the entries does not matter.
        std::vector<pollfd> fds{{wake.fd(), POLLIN, 0}};
        if (call.under_way())
            fds.push_back({call.fd(), call.events(), 0});
        bool unwatched_opener = false;
        for (const Opener& opener : openers) {
            fds.push_back({opener.exited.get(), POLLIN, 0});
            unwatched_opener = unwatched_opener || !opener.exited;
        }
        // -1 sleeps until a descriptor is ready. An xdg-open without an exit descriptor cannot
        // wake the poll, so its end is looked for five times a second.
        int wait_ms = unwatched_opener ? 200 : -1;
        if (call.under_way()) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                  call_due - std::chrono::steady_clock::now())
                                  .count();
            // A deadline already past gives 0, and one 90 s away is waited for in rounds of at
            // most 60 s. With 3800 ms left and an unwatched xdg-open, the wait is min(200, 3800) =
            // 200 ms.
            const int call_ms = static_cast<int>(std::clamp<long long>(left, 0, 60'000));
            wait_ms = wait_ms < 0 ? call_ms : std::min(wait_ms, call_ms);
        }
        if (poll(fds.data(), fds.size(), wait_ms) < 0 && errno != EINTR)
            return;
        // Drained before the slot is looked at again at the top of the loop: a wake-up that
        // arrives after this line stays pending and ends the next poll, so no request is missed.
        wake.drain();

        if (call.under_way()) {
            std::optional<FileManagerOutcome> outcome = call.advance();
            // Checked only after advance(), so an answer that arrives right at the deadline still
            // counts.
            if (!outcome && std::chrono::steady_clock::now() >= call_due) {
                call.end();
                outcome =
                    FileManagerOutcome{FileManagerRoute::failed, "the file manager did not answer"};
            }
            if (outcome && outcome->route != FileManagerRoute::failed)
                report(call_folder, *outcome, take_done());
            else if (outcome)
                fall_back(call_folder); // once: this call is over
        }
        for (auto opener = openers.begin(); opener != openers.end();) {
            int status = 0;
            // 0 means still running. Any other failure than EINTR means the exit status cannot be
            // had, and the xdg-open is reported as failed instead of being kept for ever.
            const pid_t ended = waitpid(opener->pid, &status, WNOHANG);
            if (ended == 0 || (ended < 0 && errno == EINTR)) {
                ++opener;
                continue;
            }
            report(opener->folder, outcome_of_xdg_open(ended > 0, status), opener->done);
            opener = openers.erase(opener);
        }
    }
}

FileManagerRequests::FileManagerRequests(std::chrono::milliseconds call_timeout)
    : state_(std::make_unique<State>(call_timeout)) {}

// The order matters: stopping is set first, then the wake-up ends a poll that may have no timeout,
// and only then can the join return. An xdg-open still running is left to go on by itself.
FileManagerRequests::~FileManagerRequests() {
    {
        const std::lock_guard guard(state_->mutex);
        state_->stopping = true;
    }
    state_->wake_helper();
    if (state_->helper.joinable())
        state_->helper.join();
}

void FileManagerRequests::show(const std::string& folder, const std::string& selected_file,
                               std::function<void(FileManagerOutcome)> done) {
    // Held to the end, so a helper started below cannot look at the slot before this call has
    // finished with it.
    const std::lock_guard guard(state_->mutex);
    if (state_->stopping)
        return;
    if (state_->request) {
        // The one under way answers this one too.
        state_->request->done.push_back(std::move(done));
        return;
    }
    state_->request = Request{folder, selected_file, {}, false};
    state_->request->done.push_back(std::move(done));
    if (!state_->helper.joinable()) {
        try {
            // The bare pointer stays valid because the destructor joins this thread before the
            // State is freed.
            state_->helper = std::thread([state = state_.get()] { state->run(); });
        } catch (const std::system_error& error) {
            // Emptying the slot lets the next show() try again to start a thread; a request left
            // here would have no helper to finish it.
            const auto waiting = std::move(state_->request->done);
            state_->request.reset();
            report(folder, {FileManagerRoute::failed, error.what()}, waiting);
            return;
        }
    }
    // Needed when the helper already runs and may be asleep in poll; a helper just started finds
    // the request by itself.
    state_->wake_helper();
}

void show_in_file_manager(const std::string& folder, const std::string& selected_file,
                          std::function<void(FileManagerOutcome)> done) {
    // Ended with the program's other statics: a file manager that hangs
    // keeps no thread alive past the end.
    static FileManagerRequests requests;
    requests.show(folder, selected_file, std::move(done));
}
