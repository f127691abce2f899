// SPDX-License-Identifier: MIT
#include "platform/support/wake_fd.h"

#include <cerrno>
#include <cstdint>
#include <sys/eventfd.h>
#include <unistd.h>

WakeFd::WakeFd() : fd_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

void WakeFd::wake() const {
    // A signal handler may call this: errno is the interrupted code's. The
    // write fails only when the counter is full, which already wakes.
    const int saved = errno;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = write(fd_.get(), &one, sizeof one);
    errno = saved;
}

bool WakeFd::drain() const {
    // One read takes the whole counter back to zero; at zero it fails
    // with EAGAIN.
    std::uint64_t count = 0;
    return read_some(fd_.get(), &count, sizeof count) == static_cast<ssize_t>(sizeof count);
}
