// SPDX-License-Identifier: MIT
#include "platform/support/fd.h"

#include <algorithm>
#include <cerrno>
#include <sys/socket.h>
#include <unistd.h>

// Owns descriptors and moves bytes through them, repeating system calls that are interrupted or
// transfer only a part. Moving takes the descriptor from the other object before the old one is
// closed, so each has one owner. The readers build on read_some and the writers on transfer_all.
UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other)
        reset(other.release());
    return *this;
}

void UniqueFd::reset(int fd) {
    if (fd_ >= 0)
        close(fd_);
    fd_ = fd;
}

ssize_t read_some(int fd, void* buffer, std::size_t size) {
    ssize_t got;
    do {
        got = read(fd, buffer, size);
    } while (got < 0 && errno == EINTR);
    return got;
}

// A short count means end of input or an error; the result does not tell which.
std::size_t read_full(int fd, void* buffer, std::size_t size) {
    auto* bytes = static_cast<char*>(buffer);
    std::size_t filled = 0;
    while (filled < size) {
        const ssize_t got = read_some(fd, bytes + filled, size - filled);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    return filled;
}

// Appends to text. Reaching the limit also returns true, so it does not prove that the input has
// ended; after an error, what was read stays in text.
bool read_all(int fd, std::string* text, std::size_t limit) {
    char buffer[4096];
    for (std::size_t room = limit; room > 0;) {
        // With a limit of 10000 the requests are at most 4096, 4096 and 1808 bytes.
        const ssize_t got = read_some(fd, buffer, std::min(room, sizeof buffer));
        if (got <= 0)
            return got == 0;
        text->append(buffer, static_cast<std::size_t>(got));
        room -= static_cast<std::size_t>(got);
    }
    return true;
}

namespace {

template <typename Transfer>
int transfer_all(const void* data, std::size_t size, Transfer transfer) {
    const auto* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = transfer(bytes, size);
        if (n < 0 && errno == EINTR)
            continue;
        // A transfer of zero bytes would repeat forever, so it is reported as ENOSPC.
        if (n <= 0)
            return n < 0 ? errno : ENOSPC;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int write_all(int fd, const void* data, std::size_t size) {
    return transfer_all(data, size,
                        [fd](const char* bytes, std::size_t n) { return write(fd, bytes, n); });
}

int send_all(int fd, const void* data, std::size_t size) {
    return transfer_all(data, size, [fd](const char* bytes, std::size_t n) {
        // MSG_NOSIGNAL makes a closed peer return EPIPE instead of raising SIGPIPE, which would
        // end the process by default.
        return send(fd, bytes, n, MSG_NOSIGNAL);
    });
}
