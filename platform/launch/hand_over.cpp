// SPDX-License-Identifier: MIT
#include "platform/launch/hand_over.h"

#include "platform/launch/unix_socket.h"

#include <cerrno>
#include <unistd.h>

// Encodes the request, connects to the listener, checks that it runs as the same user, sends the
// bytes and waits for a one-byte acknowledgement. The timeouts are set before connecting, so a
// hung listener cannot block this start for good.
HandOver hand_over(const std::string& socket_path, const LaunchRequest& request,
                   std::chrono::milliseconds timeout) {
    if (!fits_socket_address(socket_path))
        return HandOver::no_instance;
    const auto message = encode_launch_message(request);
    if (!message)
        return HandOver::failed;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd || !set_socket_timeouts(fd.get(), timeout))
        return HandOver::failed;
    const sockaddr_un address = socket_address(socket_path);
    int rc;
    do {
        rc = connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    // These three errors mean no socket file, a file nobody listens on, or a path through
    // something that is no directory. The caller may then claim the path again; any other error
    // ends its attempts.
    if (rc != 0)
        return errno == ENOENT || errno == ECONNREFUSED || errno == ENOTDIR ? HandOver::no_instance
                                                                            : HandOver::failed;
    // Our paths go to nobody but ourselves.
    if (peer_uid(fd.get()) != geteuid())
        return HandOver::failed;

    if (send_all(fd.get(), message->data(), message->size()) != 0)
        return HandOver::failed;
    std::uint8_t reply = 0;
    return read_some(fd.get(), &reply, 1) == 1 && reply == launch_ack ? HandOver::delivered
                                                                      : HandOver::failed;
}
