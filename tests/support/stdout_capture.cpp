// SPDX-License-Identifier: MIT
#include "tests/support/stdout_capture.h"

#include <fcntl.h>
#include <unistd.h>

// Swaps the descriptor behind standard output, not the stdio stream, so direct writes to it are
// caught too. The constructor saves the old descriptor, text() reads the scratch file, and
// finish() restores and releases everything.
StdoutCapture::StdoutCapture(Keep keep) {
    // Text buffered earlier must go to the old target before the switch.
    std::fflush(stdout);
    saved_ = ::dup(STDOUT_FILENO);
    if (keep == Keep::text)
        file_ = std::tmpfile();
    else
        null_ = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const int target = file_ != nullptr ? ::fileno(file_) : null_;
    if (target >= 0 && saved_ >= 0)
        ::dup2(target, STDOUT_FILENO);
}

StdoutCapture::~StdoutCapture() {
    finish();
}

std::string StdoutCapture::text() const {
    std::fflush(stdout);
    std::string text;
    if (file_ == nullptr)
        return text;
    char buffer[4096];
    for (off_t at = 0;;) {
        // pread leaves the file offset alone; the redirected output shares it and continues
        // writing there.
        const ssize_t n = ::pread(::fileno(file_), buffer, sizeof buffer, at);
        if (n <= 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
        at += n;
    }
}

std::string StdoutCapture::finish() {
    std::fflush(stdout);
    std::string text = this->text();
    if (saved_ >= 0) {
        ::dup2(saved_, STDOUT_FILENO);
        ::close(saved_);
        // The reset makes a second finish(), as from the destructor, harmless.
        saved_ = -1;
    }
    if (null_ >= 0) {
        ::close(null_);
        null_ = -1;
    }
    if (file_ != nullptr) {
        std::fclose(file_);
        file_ = nullptr;
    }
    return text;
}
