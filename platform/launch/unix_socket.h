// SPDX-License-Identifier: MIT
#pragma once

// Small helpers over Unix stream sockets shared by the launch server and its
// client. Internal to the launch channel.

#include "platform/support/fd.h"

#include <chrono>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/types.h>
#include <sys/un.h>

// Whether path fits a socket address (with its terminating NUL).
bool fits_socket_address(const std::string& path);

// Address for path; the caller has checked fits_socket_address.
sockaddr_un socket_address(const std::string& path);

// Effective uid of the process at the other end of a connected socket.
std::optional<uid_t> peer_uid(int fd);

// Send and receive timeouts; a blocking connect also honours the send one.
bool set_socket_timeouts(int fd, std::chrono::milliseconds timeout);
