// SPDX-License-Identifier: MIT
#include "platform/x11/incr_assembly.h"

// Gathers a transfer's chunks up to a byte limit: an empty chunk completes it, and passing the
// limit, announced or actual, ends it. Either end is final.
IncrAssembly::IncrAssembly(std::size_t announced, std::size_t limit) : limit_(limit) {
    if (announced > limit_)
        state_ = Step::too_large;
}

IncrAssembly::Step IncrAssembly::add(std::string_view chunk) {
    if (state_ != Step::more)
        return state_;
    // bytes_ never grows past limit_, so the subtraction below cannot wrap.
    if (chunk.empty()) {
        state_ = Step::done;
    } else if (chunk.size() > limit_ - bytes_.size()) {
        state_ = Step::too_large;
        bytes_.clear();
        bytes_.shrink_to_fit();
    } else {
        bytes_.append(chunk);
    }
    return state_;
}
