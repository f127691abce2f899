// SPDX-License-Identifier: MIT
#pragma once

// One environment variable set (or removed) for the life of the object, and
// then put back as it was. The environment is process-wide: use it only
// while no other thread reads it.

#include <cstdlib>
#include <optional>
#include <string>

class ScopedEnv {
public:
    enum class When { always, unset };

    // value nullptr removes the variable. With When::unset a variable that
    // is already set is left as it is.
    ScopedEnv(const char* name, const char* value, When when = When::always) : name_(name) {
        if (const char* old = std::getenv(name))
            old_ = old;
        if (old_ && when == When::unset)
            return;
        if (value != nullptr)
            setenv(name, value, 1);
        else
            unsetenv(name);
        changed_ = true;
    }
    ~ScopedEnv() {
        if (!changed_)
            return;
        if (old_)
            setenv(name_.c_str(), old_->c_str(), 1);
        else
            unsetenv(name_.c_str());
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string name_;
    std::optional<std::string> old_;
    bool changed_ = false;
};
