// SPDX-License-Identifier: MIT
#pragma once

// The running instance's end of the single-launch channel: it owns the socket
// and hands each valid request from a later start of the same user to a
// callback, on a thread of its own.

#include "platform/launch/launch_message.h"
#include "platform/support/fd.h"
#include "platform/support/wake_fd.h"

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <sys/types.h>
#include <thread>

struct LaunchServerOptions {
    // How long one connection may take to deliver its whole message.
    std::chrono::milliseconds read_timeout{2000};
    // Connections read at the same time; a new one beyond them closes the
    // one that has waited longest.
    std::size_t max_pending = 32;
    // Requests are served from serve() on, not from the claim: a start that
    // has better things to do first (its first frame) starts the thread
    // then. Later starts meanwhile wait in the socket's backlog.
    bool serve_later = false;
};

class LaunchServer {
public:
    using Callback = std::function<void(LaunchRequest)>;

    // Becomes the listener at socket_path, replacing a stale socket or file a
    // crashed instance left there. Null when another live instance holds the
    // path, or when the socket cannot be set up (one line says which).
    // The lock file socket_path + ".lock" is held for the server's life.
    [[nodiscard]] static std::unique_ptr<LaunchServer>
    claim(const std::string& socket_path, Callback on_request, LaunchServerOptions options = {});

    // Stops the thread and removes the socket, unless another instance has
    // replaced it since.
    ~LaunchServer();

    LaunchServer(const LaunchServer&) = delete;
    LaunchServer& operator=(const LaunchServer&) = delete;

    const std::string& socket_path() const { return socket_path_; }
    // Starts serving, once; the claim does it unless serve_later was set.
    void serve();

private:
    LaunchServer(std::string socket_path, Callback on_request, LaunchServerOptions options);
    void run();

    std::string socket_path_;
    Callback on_request_;
    LaunchServerOptions options_;
    // Closed after the socket is removed, the lock last.
    UniqueFd lock_;
    UniqueFd listener_;
    WakeFd stop_;
    dev_t socket_dev_ = 0;
    ino_t socket_ino_ = 0;
    std::thread thread_;
};
