// SPDX-License-Identifier: MIT
#include "store/colour_file.h"

#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/screen/bitmap.h"
#include "platform/screen/screen.h"
#include "platform/storage/atomic_file.h"
#include "platform/storage/background.h"
#include "platform/storage/mime_type.h"
#include "platform/storage/node.h"
#include "platform/storage/node_info.h"
#include "platform/storage/path.h"
#include "store/colour_file_type_rules.h"

#include <cstdio>
#include <cstring>
#include <vector>

std::string colour_file_path(rgb_color colour, bool name_checked, bool name_enabled,
                             bool hex_checked, bool dez_checked, const std::string& path2app) {
    const std::string hex = get_colhexdata(colour);
    std::string base = hex;
    if (dez_checked)
        base = file_name_decimal(colour);
    if (hex_checked)
        base = hex;
    if (name_checked && name_enabled)
        base = is_cwn(hex);
    return path2app + base + ".rgb";
}

namespace {

// Why an attribute write failed, for the one line that says so.
const char* attribute_failure(status_t status) {
    switch (status) {
    case B_NOT_SUPPORTED:
        return "the file system does not store user attributes";
    case B_PERMISSION_DENIED:
        return "Permission denied";
    case B_NO_MEMORY:
        return "Cannot allocate memory";
    default:
        return "the file system refused them";
    }
}

// Prints the line that says a save failed, and keeps it for the caller.
void not_saved(const std::string& path, int error, std::string* failure) {
    const std::string line = "Not saved: '" + path + "': " + std::strerror(error);
    printf("%s\n", line.c_str());
    if (failure != nullptr)
        *failure = line;
}

std::string directory_of(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

status_t save_colour_file(rgb_color colour, bool name_checked, bool name_enabled, bool hex_checked,
                          bool dez_checked, const std::string& path2app, std::string* failure) {
    // The database refresh and the sweep this save may start begin once it
    // is done, off this thread.
    const BackgroundHold hold;
    const std::string hex = get_colhexdata(colour);
    const std::string text =
        colour_file_path(colour, name_checked, name_enabled, hex_checked, dez_checked, path2app);
    BPath path;
    path.SetTo(text.c_str());
    printf("FileToSave: '%s'\n", text.c_str());
    const std::string file = path.InitCheck() == B_OK ? path.Path() : text;

    const uint8 index = BScreen(B_MAIN_SCREEN_ID)
                            .IndexForColor(colour.red, colour.green, colour.blue, colour.alpha);
    const std::vector<uint8> pixels(32 * 32, index);
    BBitmap large_icon(BRect(0, 0, 31, 31), B_CMAP8);
    large_icon.SetBits(pixels.data(), 1024, 0, B_CMAP8);
    BBitmap mini_icon(BRect(0, 0, 15, 15), B_CMAP8);
    mini_icon.SetBits(pixels.data(), 256, 0, B_CMAP8);

    BMimeType mime(colour_file_type);
    char description[B_MIME_TYPE_LENGTH];
    if (mime.GetShortDescription(description) != B_OK) {
        printf("NO ShortDescription !\n");
        // Defined as the installed package defines it, so that a build-tree
        // copy's colour files are known by their name and content too.
        mime.set_package_rules(colour_file_type_rules);
        mime.SetShortDescription("RGB-Color");
    }

    // Content, attributes, icons and type all go to a temporary beside the
    // file, which replaces the name only when everything is written: what
    // stands at the name (a link, a FIFO, a device) is never written
    // through, and a failed save leaves an existing file as it was. What
    // killed saves left is cleared at the first save of the run, and again
    // after a save that fails (the space they hold may be why).
    const std::string directory = directory_of(file);
    remove_stale_temporaries_once(directory, ".rgb");
    const auto sweep_after_failure = [&directory] { remove_stale_temporaries(directory, ".rgb"); };
    AtomicFile out(file, 0666);
    if (out.InitCheck() != B_OK) {
        sweep_after_failure();
        printf("Bad Node! \n");
        not_saved(text, out.error(), failure);
        return out.InitCheck();
    }
    if (const status_t status = out.Write("#" + hex); status != B_OK) {
        sweep_after_failure();
        not_saved(text, out.error(), failure);
        return status;
    }
    status_t attributes = B_OK;
    const auto note = [&attributes](ssize_t result) {
        if (result < 0 && attributes == B_OK)
            attributes = static_cast<status_t>(result);
    };
    {
        BNode node(out.temporary_path().c_str());
        if (node.InitCheck() != B_OK) {
            printf("Bad Node! \n");
            note(node.InitCheck());
        } else {
            const std::string hash = hash_hex(colour);
            const std::string decimal = attribute_decimal(colour);
            note(node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &colour, sizeof colour));
            note(node.WriteAttr("hex_color", B_STRING_TYPE, 0, hash.c_str(), hash.size() + 1));
            note(
                node.WriteAttr("dez_color", B_STRING_TYPE, 0, decimal.c_str(), decimal.size() + 1));
        }
        BNodeInfo info(&node);
        if (info.InitCheck() == B_OK) {
            note(info.SetIcon(&large_icon, B_LARGE_ICON));
            note(info.SetIcon(&mini_icon, B_MINI_ICON));
            note(info.SetType(colour_file_type));
        }
    }
    if (const status_t status = out.Commit(); status != B_OK) {
        sweep_after_failure();
        not_saved(text, out.error(), failure);
        return status;
    }
    if (attributes != B_OK)
        printf("Saved without attributes: '%s': %s\n", text.c_str(), attribute_failure(attributes));
    return B_OK;
}
