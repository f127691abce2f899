// SPDX-License-Identifier: MIT
#pragma once

// Breaking a text into lines that fit a width.

#include <functional>
#include <string>
#include <vector>

// The lines text breaks into so that none is wider than width: at spaces,
// after a '/' or '-' (paths, decimal file names), and inside a word only when the word alone is
// wider. Line ends in text are kept.
std::vector<std::string> wrap_text(const std::string& text, float width,
                                   const std::function<float(const std::string&)>& measure);
