// SPDX-License-Identifier: MIT
#pragma once

// The application's identity towards the desktop: signature, the file type
// it opens, version, launch flags and the application icons. Compiled into
// the program; docs/resources.md describes the installed copies.

#include "resources/version.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

inline constexpr std::string_view app_signature = "application/x-vnd.Tarvik-Swatchwell";
inline constexpr std::string_view supported_file_type = "image/x-rgbcolor";
inline constexpr std::array<std::string_view, 1> supported_types = {supported_file_type};

enum class VersionVariety : std::uint32_t {
    development = 0,
    alpha,
    beta,
    gamma,
    golden_master,
    final
};

struct AppVersion {
    std::uint32_t major;
    std::uint32_t middle;
    std::uint32_t minor;
    VersionVariety variety;
    std::uint32_t internal;
    std::string_view short_info;
    std::string_view long_info;
};

inline constexpr AppVersion app_version{SWATCHWELL_VERSION_MAJOR,
                                        SWATCHWELL_VERSION_MIDDLE,
                                        SWATCHWELL_VERSION_MINOR,
                                        VersionVariety::development,
                                        0,
                                        "Swatch R4.5",
                                        "Builder for 'x-rgbcolor'"};
// "0.5.0", as --version and the package give it.
inline constexpr std::string_view app_version_text = SWATCHWELL_VERSION_TEXT;

// Single launch (0): a second start hands its files to the running one.
inline constexpr std::uint32_t app_launch_flags = 0;

// What the program's console lines start with ("swatchwell: ...").
inline constexpr std::string_view app_program_name = "swatchwell";

// Desktop file id and X11 window class: the launcher, the window and the
// icon belong together.
inline constexpr std::string_view desktop_id = "swatchwell";

// Pixels of the application icon in the screen palette, one byte a pixel,
// row by row; index transparent_index marks transparent pixels.
inline constexpr std::uint8_t transparent_index = 255;
std::vector<std::uint8_t> application_icon(int size); // size 32 (1024 bytes) or 16 (256 bytes)
