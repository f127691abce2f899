// SPDX-License-Identifier: MIT
#include "platform/launch/launch_server.h"

#include "platform/launch/unix_socket.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Two byte-range locks on the lock file, per open file description so that
// they also separate claims made from threads of one process. The life lock
// is held while a server lives; the setup lock is held only while a claim
// sets up its socket, so a start that finds the life lock taken knows, once
// it has had the setup lock, that the holder is listening.
constexpr off_t setup_lock_byte = 0;
constexpr off_t life_lock_byte = 1;

bool lock_byte(int fd, off_t byte, bool wait) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    int rc;
    do {
        rc = fcntl(fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &range);
    } while (rc != 0 && errno == EINTR);
    return rc == 0;
}

void unlock_byte(int fd, off_t byte) {
    struct flock range {};
    range.l_type = F_UNLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    (void)fcntl(fd, F_OFD_SETLK, &range);
}

// One accepted connection whose message is still arriving.
struct Pending {
    UniqueFd fd;
    std::vector<std::uint8_t> buffer;
    std::size_t filled = 0;
    Clock::time_point deadline;
};

enum class ReadState { more, done, drop };

// Reads what has arrived; the header decides how much more to expect.
ReadState read_arrived(Pending& p) {
    for (;;) {
        const ssize_t n = read(p.fd.get(), p.buffer.data() + p.filled, p.buffer.size() - p.filled);
        if (n == 0)
            return ReadState::drop;
        if (n < 0)
            return errno == EAGAIN || errno == EINTR ? ReadState::more : ReadState::drop;
        p.filled += static_cast<std::size_t>(n);
        if (p.filled < p.buffer.size())
            continue;
        if (p.buffer.size() == launch_header_size) {
            const auto total = launch_message_size(p.buffer);
            if (!total)
                return ReadState::drop;
            p.buffer.resize(*total);
            if (p.filled < p.buffer.size())
                continue;
        }
        return ReadState::done;
    }
}

int poll_timeout(const std::vector<Pending>& pending) {
    if (pending.empty())
        return -1;
    const auto soonest = std::min_element(pending.begin(), pending.end(), [](auto& a, auto& b) {
                             return a.deadline < b.deadline;
                         })->deadline;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(soonest - Clock::now()).count();
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

} // namespace

std::unique_ptr<LaunchServer> LaunchServer::claim(const std::string& socket_path,
                                                  Callback on_request,
                                                  LaunchServerOptions options) {
    if (!fits_socket_address(socket_path)) {
        std::printf("Single launch off: socket path too long: %s\n", socket_path.c_str());
        return nullptr;
    }
    const std::string lock_path = socket_path + ".lock";
    UniqueFd lock(open(lock_path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (!lock || !lock_byte(lock.get(), setup_lock_byte, true)) {
        std::printf("Single launch off: cannot lock %s\n", lock_path.c_str());
        return nullptr;
    }
    if (!lock_byte(lock.get(), life_lock_byte, false))
        return nullptr; // a live instance; closing the lock file drops the setup lock

    // Holding the life lock, whatever is at the path is left over from an
    // instance that has died: take its place.
    if (unlink(socket_path.c_str()) != 0 && errno != ENOENT) {
        std::printf("Single launch off: cannot replace %s\n", socket_path.c_str());
        return nullptr;
    }
    UniqueFd listener(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    const sockaddr_un address = socket_address(socket_path);
    struct stat st {};
    WakeFd stop;
    if (!listener ||
        bind(listener.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener.get(), SOMAXCONN) != 0 || lstat(socket_path.c_str(), &st) != 0 ||
        !stop.valid()) {
        std::printf("Single launch off: cannot listen on %s\n", socket_path.c_str());
        if (listener)
            unlink(socket_path.c_str());
        return nullptr;
    }

    std::unique_ptr<LaunchServer> server(
        new LaunchServer(socket_path, std::move(on_request), options));
    server->socket_dev_ = st.st_dev;
    server->socket_ino_ = st.st_ino;
    server->stop_ = std::move(stop);
    server->listener_ = std::move(listener);
    unlock_byte(lock.get(), setup_lock_byte);
    server->lock_ = std::move(lock);
    if (!options.serve_later)
        server->serve();
    return server;
}

void LaunchServer::serve() {
    if (!thread_.joinable())
        thread_ = std::thread([this] { run(); });
}

LaunchServer::LaunchServer(std::string socket_path, Callback on_request,
                           LaunchServerOptions options)
    : socket_path_(std::move(socket_path)), on_request_(std::move(on_request)), options_(options) {}

LaunchServer::~LaunchServer() {
    if (thread_.joinable()) {
        stop_.wake();
        thread_.join();
    }
    // Remove the socket before the lock goes, so that a successor's fresh
    // socket is never the one removed.
    struct stat st {};
    if (lstat(socket_path_.c_str(), &st) == 0 && st.st_dev == socket_dev_ &&
        st.st_ino == socket_ino_)
        unlink(socket_path_.c_str());
}

void LaunchServer::run() {
    const uid_t own_uid = geteuid();
    std::vector<Pending> pending;
    std::vector<pollfd> fds;
    for (;;) {
        fds.clear();
        fds.push_back({stop_.fd(), POLLIN, 0});
        fds.push_back({listener_.get(), POLLIN, 0});
        for (const auto& p : pending)
            fds.push_back({p.fd.get(), POLLIN, 0});

        if (poll(fds.data(), fds.size(), poll_timeout(pending)) < 0 && errno != EINTR)
            return;
        if (fds[0].revents != 0)
            return;

        const auto now = Clock::now();
        // Read before accepting so that fds and pending still line up.
        std::vector<Pending> still_pending;
        for (std::size_t i = 0; i < pending.size(); ++i) {
            Pending& p = pending[i];
            const ReadState state = fds[i + 2].revents != 0 ? read_arrived(p) : ReadState::more;
            if (state == ReadState::done) {
                if (auto request = parse_launch_message(p.buffer)) {
                    on_request_(std::move(*request));
                    (void)send(p.fd.get(), &launch_ack, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
                }
            } else if (state == ReadState::more && now < p.deadline) {
                still_pending.push_back(std::move(p));
            }
        }
        pending = std::move(still_pending);

        if (fds[1].revents != 0) {
            // Bounded, so that a flood of connections still lets the ones
            // already taken be read.
            const std::size_t table = std::max<std::size_t>(options_.max_pending, 1);
            for (std::size_t taken = 0; taken < 4 * table; ++taken) {
                UniqueFd fd(
                    accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
                if (!fd) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    break;
                }
                // Another user's connection is closed without reading it.
                if (peer_uid(fd.get()) != own_uid)
                    continue;
                // A full table gives up the connection that has waited
                // longest: idle clients, however many, cannot keep a new
                // start from being heard.
                if (pending.size() >= table)
                    pending.erase(
                        std::min_element(pending.begin(), pending.end(),
                                         [](auto& a, auto& b) { return a.deadline < b.deadline; }));
                Pending p;
                p.fd = std::move(fd);
                p.buffer.resize(launch_header_size);
                p.deadline = Clock::now() + options_.read_timeout;
                pending.push_back(std::move(p));
            }
        }
    }
}
