#include "platform/interface/frame_pool.h"

std::shared_ptr<DisplayFrame> FramePool::take(int32 width, int32 height) {
    std::unique_ptr<DisplayFrame> frame;
    {
        std::lock_guard guard(mutex_);
        if (!free_.empty()) {
            frame = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!frame)
        frame = std::make_unique<DisplayFrame>();
    frame->width = width;
    frame->height = height;
    frame->flush_serial = 0;
    frame->pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    // The pool may be gone by the time the last owner lets go (the window
    // closed while the display still shows its frame): then it is deleted.
    std::weak_ptr<FramePool> pool = weak_from_this();
    return std::shared_ptr<DisplayFrame>(frame.release(), [pool](DisplayFrame* done) {
        if (const std::shared_ptr<FramePool> alive = pool.lock())
            alive->give_back(done);
        else
            delete done;
    });
}

void FramePool::give_back(DisplayFrame* frame) {
    std::unique_ptr<DisplayFrame> owned(frame);
    std::lock_guard guard(mutex_);
    if (free_.size() < kept)
        free_.push_back(std::move(owned));
}
