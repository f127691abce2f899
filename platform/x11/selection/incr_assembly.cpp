// SPDX-License-Identifier: MIT
#include "platform/x11/selection/incr_assembly.h"

// Bounds a transfer by letting count() alone decide each step, with add() appending a chunk only
// if count() still answers more; done and too_large are final.
IncrAssembly::IncrAssembly(std::size_t announced, std::size_t limit) : limit_(limit) {
    if (announced > limit_)
        state_ = Step::too_large;
}

IncrAssembly::Step IncrAssembly::add(std::string_view chunk) {
    if (state_ == Step::more && count(chunk.size()) == Step::more)
        bytes_.append(chunk);
    return state_;
}

IncrAssembly::Step IncrAssembly::count(std::size_t size) {
    if (state_ != Step::more)
        return state_;
    // counted_ never exceeds limit_, so the subtraction below cannot wrap, whereas adding size to
    // counted_ could.
    if (size == 0) {
        state_ = Step::done;
    } else if (size > limit_ - counted_) {
        state_ = Step::too_large;
        bytes_.clear();
        bytes_.shrink_to_fit();
    } else {
        counted_ += size;
    }
    return state_;
}
