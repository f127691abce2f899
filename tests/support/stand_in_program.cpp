// SPDX-License-Identifier: MIT
#include "tests/support/stand_in_program.h"

#include "tests/support/files.h"

#include <cstdlib>
#include <sstream>

// Writes a shell script, puts its directory first on PATH and follows it through two files beside
// it. The script appends to the log and polls for the gate; release() makes the gate, and count()
// reads the log.
StandInProgram::StandInProgram(const std::filesystem::path& dir, const std::string& name,
                               const std::string& then, bool held)
    : dir_(dir) {
    std::filesystem::create_directories(dir_);
    const std::string log = (dir_ / "log").string();
    const std::string gate = (dir_ / "gate").string();
    const std::filesystem::path script = dir_ / name;
    std::string text = "#!/bin/sh\n";
    text += "echo started >> '" + log + "'\n";
    // At 500 sleeps of 0.01 s the loop gives up, and "released" is logged then too.
    text +=
        "i=0\nwhile [ ! -e '" + gate + "' ] && [ $i -lt 500 ]; do sleep 0.01; i=$((i + 1)); done\n";
    text += "echo released >> '" + log + "'\n";
    text += then + "\n";
    write_file(script, text);
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    if (!held)
        release();
    const char* path = std::getenv("PATH");
    // With PATH unset no colon is added, as an empty entry would mean the current directory.
    const std::string value = dir_.string() + (path != nullptr ? ":" + std::string(path) : "");
    path_ = std::make_unique<ScopedEnv>("PATH", value.c_str());
}

void StandInProgram::release() {
    write_file(dir_ / "gate", "");
}

int StandInProgram::count(const std::string& line) const {
    std::istringstream log(read_file(dir_ / "log"));
    int n = 0;
    // Whole lines must match; an unreadable log counts as 0.
    for (std::string got; std::getline(log, got);)
        n += got == line;
    return n;
}
