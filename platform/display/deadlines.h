// SPDX-License-Identifier: MIT
#pragma once

// The display thread's one list of deadlines. A protocol machine with a
// timeout (a transfer, a frame's completion) is on the list while it lives;
// the display thread waits until the earliest deadline of all and then lets
// each machine see the time. With no deadline the wait has no timeout.

#include <chrono>
#include <memory>
#include <optional>
#include <vector>

using DeadlineClock = std::chrono::steady_clock;

class DeadlineSource {
public:
    virtual ~DeadlineSource() = default;
    virtual std::optional<DeadlineClock::time_point> next_deadline() const = 0;
    // Called once a wait with a deadline ends; a source does only what is due.
    virtual void on_deadline(DeadlineClock::time_point now) = 0;
};

class Deadlines {
public:
    void add(DeadlineSource& source);
    void remove(DeadlineSource& source);

    // The earliest of all; nothing when no source has one.
    std::optional<DeadlineClock::time_point> next() const;
    void fire(DeadlineClock::time_point now);

private:
    std::vector<DeadlineSource*> sources_;
};

// Owns a machine and keeps it on a deadline list while it lives.
template <typename Machine> class OnDeadlines {
public:
    OnDeadlines() = default;
    OnDeadlines(Deadlines& list, std::unique_ptr<Machine> machine)
        : list_(&list), machine_(std::move(machine)) {
        list_->add(*machine_);
    }
    ~OnDeadlines() { reset(); }
    OnDeadlines(OnDeadlines&& other) noexcept
        : list_(other.list_), machine_(std::move(other.machine_)) {}
    OnDeadlines& operator=(OnDeadlines&& other) noexcept {
        if (this != &other) {
            reset();
            list_ = other.list_;
            machine_ = std::move(other.machine_);
        }
        return *this;
    }

    void reset() {
        if (machine_)
            list_->remove(*machine_);
        machine_.reset();
    }
    Machine* get() const { return machine_.get(); }
    Machine* operator->() const { return machine_.get(); }
    Machine& operator*() const { return *machine_; }
    explicit operator bool() const { return machine_ != nullptr; }

private:
    Deadlines* list_ = nullptr;
    std::unique_ptr<Machine> machine_;
};
