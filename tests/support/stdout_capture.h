// SPDX-License-Identifier: MIT
#pragma once

// Standard output taken into a scratch file while the object lives, so that
// a test can read what the code printed (or a benchmark keep it quiet).

#include <cstdio>
#include <string>

class StdoutCapture {
public:
    enum class Keep { text, nothing };

    // Keep::nothing sends the output to /dev/null.
    explicit StdoutCapture(Keep keep = Keep::text);
    // Puts standard output back, if finish() has not.
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // What was printed so far; capture goes on.
    std::string text() const;
    // Puts standard output back and returns what was printed meanwhile.
    std::string finish();

private:
    int saved_ = -1;
    int null_ = -1;
    std::FILE* file_ = nullptr;
};
