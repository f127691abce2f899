// SPDX-License-Identifier: MIT
#pragma once

// File descriptors: one owner that closes, and reads and writes that carry
// on through signals and short transfers, so that no caller repeats the loop.

#include <cstddef>
#include <string>
#include <sys/types.h>

// Owns one file descriptor; closes it on destruction.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    UniqueFd(UniqueFd&& other) noexcept : fd_(other.release()) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;
    ~UniqueFd() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// One read(2), started again when a signal interrupts it: the bytes read,
// 0 at the end, or -1 with errno set.
ssize_t read_some(int fd, void* buffer, std::size_t size);

// Reads into buffer until it is full, the end or an error: how many bytes
// arrived.
std::size_t read_full(int fd, void* buffer, std::size_t size);

// Appends to text what fd holds up to the end, an error or `limit` bytes in
// all. False when a read failed (text keeps what came before).
bool read_all(int fd, std::string* text, std::size_t limit = std::string::npos);

// Writes every byte, carrying on after signals and short writes: 0, or the
// errno of the failing write (ENOSPC when one wrote nothing).
int write_all(int fd, const void* data, std::size_t size);

// write_all over a socket: send(2) with MSG_NOSIGNAL, so that a peer gone
// away is an EPIPE rather than a signal.
int send_all(int fd, const void* data, std::size_t size);
