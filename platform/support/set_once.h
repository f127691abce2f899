// SPDX-License-Identifier: MIT
#pragma once

// A process-wide value that the program sets once, before any thread reads
// it, and that never changes afterwards: threads read it without a lock.
// A second set, or a set after the first read, is a mistake in the program
// and ends it with a line saying which value it was.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <utility>

template <class T> class SetOnce {
public:
    // what names the value in the line a refused set prints.
    SetOnce(const char* what, T initial) : what_(what), value_(std::move(initial)) {}
    SetOnce(const SetOnce&) = delete;
    SetOnce& operator=(const SetOnce&) = delete;

    void set(T value) {
        if (set_)
            refuse("set twice");
        if (read_.load(std::memory_order_acquire))
            refuse("set after it was read");
        value_ = std::move(value);
        set_ = true;
    }

    const T& get() const {
        read_.store(true, std::memory_order_release);
        return value_;
    }

private:
    [[noreturn]] void refuse(const char* why) const {
        std::fprintf(stderr, "%s %s: it is set once, before anything reads it\n", what_, why);
        std::abort();
    }

    const char* what_;
    T value_;
    bool set_ = false;
    mutable std::atomic<bool> read_{false};
};
