// SPDX-License-Identifier: MIT
#pragma once

#include <string>

// Directory holding the running executable, ending in "/"; empty when it
// cannot be found (colour files then land in the current directory).
// Written at start-up and afterwards only under the window's lock.
extern std::string path2app;

// Computes path2app from the running application's executable and prints it.
void GetPath2APP();
