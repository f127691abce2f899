// SPDX-License-Identifier: MIT
#pragma once

// A program of a given name put first on PATH while the object lives: a
// shell script that notes each start, waits until released (at most five
// seconds), then runs the script text it was given.

#include "platform/support/scoped_env.h"

#include <filesystem>
#include <memory>
#include <string>

class StandInProgram {
public:
    // dir is made and holds the script, its log and its gate. Released from
    // the start when held is false.
    StandInProgram(const std::filesystem::path& dir, const std::string& name,
                   const std::string& then, bool held = true);

    void release();
    // How many times it started, and how many of those got past the gate.
    int starts() const { return count("started"); }
    int released() const { return count("released"); }

private:
    int count(const std::string& line) const;

    std::filesystem::path dir_;
    std::unique_ptr<ScopedEnv> path_;
};
