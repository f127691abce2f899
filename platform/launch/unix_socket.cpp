// SPDX-License-Identifier: MIT
#include "platform/launch/unix_socket.h"

#include <cstring>
#include <sys/time.h>

// Builds Unix socket addresses, reads the peer's uid and bounds blocking calls. The strict
// comparison leaves room for the NUL.
bool fits_socket_address(const std::string& path) {
    return !path.empty() && path.size() < sizeof(sockaddr_un::sun_path);
}

sockaddr_un socket_address(const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Copies the NUL as well and checks no length, hence the caller's duty to call
    // fits_socket_address first.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return address;
}

std::optional<uid_t> peer_uid(int fd) {
    ucred credentials{};
    socklen_t size = sizeof credentials;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 ||
        size != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool set_socket_timeouts(int fd, std::chrono::milliseconds timeout) {
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout).count();
    timeval tv{};
    tv.tv_sec = static_cast<time_t>(micros / 1000000);
    // The remainder must stay below one second: 1500 ms becomes 1 s and 500000 microseconds. A
    // zero timeout means waiting without limit.
    tv.tv_usec = static_cast<suseconds_t>(micros % 1000000);
    return setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv) == 0 &&
           setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0;
}
