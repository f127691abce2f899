// SPDX-License-Identifier: MIT
#include "platform/storage/temporary_name.h"

#include <cerrno>
#include <climits>
#include <ctime>
#include <sys/random.h>
#include <unistd.h>

namespace {

// Builds names for temporaries and recognises them again later. A full name is temporary_stem()
// followed by random_suffix(), and is_temporary_name() takes such a name apart from the end. All
// three share the marker, length and alphabet here, so a change to one of these stops names made
// earlier from being recognised.
constexpr std::string_view temporary_marker = ".tmp-";
constexpr std::size_t random_length = 6;
constexpr char random_alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

} // namespace

std::string random_suffix() {
    unsigned char bytes[random_length] = {};
    std::size_t got = 0;
    // getrandom may be interrupted or return fewer bytes than asked, so the rest is requested
    // again.
    while (got < sizeof bytes) {
        const ssize_t n = getrandom(bytes + got, sizeof bytes - got, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    // Without entropy the clock still makes collisions unlikely; O_EXCL
    // makes them harmless.
    if (got < sizeof bytes) {
        // The clock replaces all six bytes, including those already received. The shifts run from
        // 0 to 25 bits, and the process id separates processes that read the same time.
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        for (std::size_t i = 0; i < sizeof bytes; ++i)
            bytes[i] = static_cast<unsigned char>((now.tv_nsec >> (5 * i)) ^ getpid() ^ (i * 37));
    }
    std::string text;
    // The - 1 leaves out the terminating zero, so indices run from 0 to 61: byte 200 gives 14, the
    // letter O.
    for (const unsigned char byte : bytes)
        text += random_alphabet[byte % (sizeof random_alphabet - 1)];
    return text;
}

std::string temporary_stem(const std::string& leaf) {
    // A long name is cut so that the temporary still fits NAME_MAX.
    const std::size_t room = NAME_MAX - 1 - temporary_marker.size() - random_length;
    return "." + leaf.substr(0, room) + std::string(temporary_marker);
}

bool is_temporary_name(std::string_view name, std::string_view target_suffix) {
    const std::size_t tail = temporary_marker.size() + random_length;
    // This minimum keeps the lengths below from wrapping around, and the leading dot from being
    // shared with the marker.
    if (name.size() < 1 + target_suffix.size() + tail || name.front() != '.')
        return false;
    const std::string_view random = name.substr(name.size() - random_length);
    if (random.find_first_not_of(random_alphabet) != std::string_view::npos)
        return false;
    const std::string_view stem = name.substr(0, name.size() - random_length);
    if (!stem.ends_with(temporary_marker))
        return false;
    // For ".c.rgb.tmp-AbC123" the stem is ".c.rgb.tmp-" and the part compared is "c.rgb", which
    // ends with ".rgb".
    return stem.substr(1, stem.size() - 1 - temporary_marker.size()).ends_with(target_suffix);
}
