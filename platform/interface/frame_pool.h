#pragma once

// Frames handed to the display come back here when the display lets go of
// them, so that a window's frames are not allocated (and their pages faulted
// in and zeroed) again for every frame it presents.

#include "platform/app/display_backend.h"

#include <memory>
#include <mutex>
#include <vector>

class FramePool : public std::enable_shared_from_this<FramePool> {
public:
    static std::shared_ptr<FramePool> create() {
        return std::shared_ptr<FramePool>(new FramePool());
    }

    // A frame of that size whose pixels are left as they were: the caller
    // writes every one. It returns to the pool when its last owner drops it.
    std::shared_ptr<DisplayFrame> take(int32 width, int32 height);

private:
    FramePool() = default;
    void give_back(DisplayFrame* frame);

    // Two in flight (one shown, one on its way) and one being drawn.
    static constexpr std::size_t kept = 3;

    std::mutex mutex_;
    std::vector<std::unique_ptr<DisplayFrame>> free_;
};
