// SPDX-License-Identifier: MIT
#include "platform/storage/file_manager.h"

#include "platform/storage/user_dirs.h"
#include "platform/support/library_function.h"
#include "platform/support/program_name.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dbus/dbus.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <type_traits>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* manager_name = "org.freedesktop.FileManager1";
constexpr const char* manager_path = "/org/freedesktop/FileManager1";
// A file manager that starts for the call may take a while; the window
// never waits for it, this thread does.
constexpr int call_timeout_ms = 10000;

// The few libdbus calls we make, looked up once in the library opened at
// the first use. Never closed: libdbus keeps process-wide state.
struct DBusCalls {
#define DBUS_LIBRARY_CALL(name) decltype(&::name) name = nullptr;
#define DBUS_LIBRARY_CALLS(X)                                                                      \
    X(dbus_threads_init_default)                                                                   \
    X(dbus_error_init)                                                                             \
    X(dbus_error_free)                                                                             \
    X(dbus_error_is_set)                                                                           \
    X(dbus_bus_get_private)                                                                        \
    X(dbus_bus_name_has_owner)                                                                     \
    X(dbus_connection_set_exit_on_disconnect)                                                      \
    X(dbus_connection_close)                                                                       \
    X(dbus_connection_unref)                                                                       \
    X(dbus_connection_send_with_reply_and_block)                                                   \
    X(dbus_message_new_method_call)                                                                \
    X(dbus_message_unref)                                                                          \
    X(dbus_message_iter_init_append)                                                               \
    X(dbus_message_iter_open_container)                                                            \
    X(dbus_message_iter_append_basic)                                                              \
    X(dbus_message_iter_close_container)
    DBUS_LIBRARY_CALLS(DBUS_LIBRARY_CALL)
#undef DBUS_LIBRARY_CALL
    bool loaded = false;
    std::string error;
};

const DBusCalls& dbus_calls() {
    static DBusCalls* const calls = [] {
        auto* c = new DBusCalls;
        void* library = dlopen("libdbus-1.so.3", RTLD_NOW | RTLD_LOCAL);
        if (library == nullptr) {
            const char* why = dlerror();
            c->error = why != nullptr ? why : "libdbus-1.so.3 not found";
            return c;
        }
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
        c->dbus_threads_init_default();
        c->loaded = true;
        return c;
    }();
    return *calls;
}

// Whether a session bus is there to ask: without its address libdbus would
// try to start one of its own, which showing a folder must never do.
bool session_bus_known() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address != nullptr && address[0] != '\0')
        return true;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime == nullptr || runtime[0] == '\0')
        return false;
    struct stat info {};
    return stat((std::string(runtime) + "/bus").c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

// Asks the session bus's file manager to show the folder or the file; the
// failed route when no file manager is on the bus or the call fails.
FileManagerOutcome call_file_manager(const std::string& folder, const std::string& selected) {
    FileManagerOutcome outcome;
    if (!session_bus_known()) {
        outcome.reason = "no session bus";
        return outcome;
    }
    const DBusCalls& d = dbus_calls();
    if (!d.loaded) {
        outcome.reason = d.error;
        return outcome;
    }
    DBusError error;
    d.dbus_error_init(&error);
    DBusConnection* bus = d.dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    if (bus == nullptr) {
        outcome.reason = d.dbus_error_is_set(&error) ? error.message : "no session bus";
        d.dbus_error_free(&error);
        return outcome;
    }
    // A bus that goes away must not end the program.
    d.dbus_connection_set_exit_on_disconnect(bus, FALSE);
    const bool offered = d.dbus_bus_name_has_owner(bus, manager_name, &error) != 0;
    d.dbus_error_free(&error);
    if (!offered) {
        outcome.reason = "no file manager on the session bus";
    } else {
        const bool items = !selected.empty();
        DBusMessage* call = d.dbus_message_new_method_call(manager_name, manager_path, manager_name,
                                                           items ? "ShowItems" : "ShowFolders");
        const std::string uri = file_uri(items ? selected : folder);
        const char* uri_text = uri.c_str();
        const char* startup_id = "";
        DBusMessageIter args;
        DBusMessageIter uris;
        bool built = call != nullptr;
        if (built) {
            d.dbus_message_iter_init_append(call, &args);
            built = d.dbus_message_iter_open_container(&args, DBUS_TYPE_ARRAY,
                                                       DBUS_TYPE_STRING_AS_STRING, &uris) &&
                    d.dbus_message_iter_append_basic(&uris, DBUS_TYPE_STRING, &uri_text) &&
                    d.dbus_message_iter_close_container(&args, &uris) &&
                    d.dbus_message_iter_append_basic(&args, DBUS_TYPE_STRING, &startup_id);
        }
        DBusMessage* reply =
            built ? d.dbus_connection_send_with_reply_and_block(bus, call, call_timeout_ms, &error)
                  : nullptr;
        if (reply != nullptr) {
            outcome.route =
                items ? FileManagerRoute::bus_show_items : FileManagerRoute::bus_show_folders;
            d.dbus_message_unref(reply);
        } else {
            outcome.reason = d.dbus_error_is_set(&error) ? error.message : "the call failed";
        }
        d.dbus_error_free(&error);
        if (call != nullptr)
            d.dbus_message_unref(call);
    }
    d.dbus_connection_close(bus);
    d.dbus_connection_unref(bus);
    return outcome;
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
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    std::string program = "xdg-open";
    std::string argument = folder;
    char* argv[] = {program.data(), argument.data(), nullptr};
    const int error = posix_spawnp(child, program.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) {
        *child = 0;
        outcome.reason = std::string("cannot start xdg-open: ") + std::strerror(error);
        return outcome;
    }
    outcome.route = FileManagerRoute::xdg_open;
    return outcome;
}

// Waited for, so that it leaves no zombie and its status is known.
FileManagerOutcome wait_for_xdg_open(pid_t child) {
    FileManagerOutcome outcome;
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
        outcome.route = FileManagerRoute::xdg_open;
    } else {
        outcome.reason = "xdg-open failed";
        if (WIFEXITED(status))
            outcome.reason += " with status " + std::to_string(WEXITSTATUS(status));
    }
    return outcome;
}

// One request at a time: a second click while a file manager starts waits
// its turn instead of opening two windows at once.
std::mutex& request_mutex() {
    static std::mutex* const mutex = new std::mutex;
    return *mutex;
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

void show_in_file_manager(const std::string& folder, const std::string& selected_file,
                          std::function<void(FileManagerOutcome)> done) {
    std::thread([folder, selected_file, done = std::move(done)] {
        FileManagerOutcome outcome;
        pid_t opener = 0;
        {
            const std::lock_guard guard(request_mutex());
            if (const status_t made = make_directories(folder, 0755); made != B_OK) {
                outcome.reason = std::string("cannot make the folder: ") + std::strerror(errno);
            } else {
                outcome = call_file_manager(folder, selected_file);
                if (outcome.route == FileManagerRoute::failed)
                    outcome = start_xdg_open(folder, &opener);
            }
        }
        // xdg-open stays as long as a file manager it runs in the foreground
        // (pcmanfm) has its window open: the next request must not wait for
        // that window to close.
        if (opener > 0)
            outcome = wait_for_xdg_open(opener);
        if (outcome.route == FileManagerRoute::failed)
            std::printf("%s: cannot show '%s' in a file manager: %s\n", program_name(),
                        folder.c_str(), outcome.reason.c_str());
        if (done)
            done(outcome);
    }).detach();
}
