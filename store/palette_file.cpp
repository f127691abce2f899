// SPDX-License-Identifier: MIT
#include "store/palette_file.h"

#include "colour/palette_text.h"
#include "platform/storage/atomic_file.h"

#include <cstdio>
#include <cstring>

// Writes the colours as GIMP palette text through an AtomicFile, where each step runs only if the
// one before it succeeded. The first failure skips the rest, and its reason goes to the console
// and, if asked for, to the caller.
status_t save_palette_file(const std::vector<rgb_color>& colours, const std::string& directory,
                           std::string* path, std::string* failure) {
    const std::string file = directory + palette_file_name;
    // Set before anything is tried, so the caller has the name after a failure too.
    if (path != nullptr)
        *path = file;
    AtomicFile out(file, 0666);
    status_t status = out.InitCheck();
    if (status == B_OK)
        status = out.Write(gimp_palette_text(colours, "Swatchwell recent colours"));
    if (status == B_OK)
        status = out.Commit();
    if (status != B_OK) {
        const std::string line = "Not saved: '" + file + "': " + std::strerror(out.error());
        std::printf("%s\n", line.c_str());
        if (failure != nullptr)
            *failure = line;
    }
    return status;
}
