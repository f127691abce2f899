// SPDX-License-Identifier: MIT
#pragma once

// The receiving side of an INCR selection transfer: chunks appended until the
// empty one that ends it, bounded. Pure.

#include "platform/x11/selection/drop_types.h"

#include <cstddef>
#include <string>
#include <string_view>

class IncrAssembly {
public:
    enum class Step { more, done, too_large };

    // Refuses at once when the owner's announced lower bound is already over
    // the limit.
    explicit IncrAssembly(std::size_t announced, std::size_t limit = max_transfer_bytes);

    // One chunk as read from the property; an empty chunk ends the transfer.
    // After done or too_large every further chunk gives the same step.
    Step add(std::string_view chunk);
    // A chunk of `size` bytes counted towards the limit but not kept (a
    // reader that has what it needs still learns whether the whole is too
    // large); 0 ends the transfer.
    Step count(std::size_t size);

    Step state() const { return state_; }
    // How many more bytes the limit lets count() take.
    std::size_t room() const { return limit_ - counted_; }
    // The bytes assembled so far (all of them once done).
    const std::string& bytes() const { return bytes_; }
    std::string take() { return std::move(bytes_); }

private:
    std::size_t limit_;
    Step state_ = Step::more;
    std::size_t counted_ = 0;
    std::string bytes_;
};
