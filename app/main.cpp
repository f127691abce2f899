// SPDX-License-Identifier: MIT
#include "app/huemar_application.h"

#include <cstdio>

int main() {
    // Console lines must appear as they happen, also through a pipe.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    auto* application = new HuemarApplication();
    application->Run();
    delete application;
    return 0;
}
