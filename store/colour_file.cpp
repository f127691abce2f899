#include "store/colour_file.h"

#include "colour/colour_names.h"
#include "colour/notation.h"
#include "platform/screen/bitmap.h"
#include "platform/screen/screen.h"
#include "platform/storage/mime_type.h"
#include "platform/storage/node.h"
#include "platform/storage/node_info.h"
#include "platform/storage/path.h"
#include "platform/storage/sys_path.h"

#include <cstdio>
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

void save_colour_file(rgb_color colour, bool name_checked, bool name_enabled, bool hex_checked,
                      bool dez_checked, const std::string& path2app) {
    const std::string hex = get_colhexdata(colour);
    const std::string text =
        colour_file_path(colour, name_checked, name_enabled, hex_checked, dez_checked, path2app);
    BPath path;
    path.SetTo(text.c_str());
    printf("FileToSave: '%s'\n", text.c_str());
    const char* file = path.InitCheck() == B_OK ? path.Path() : text.c_str();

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
        mime.SetShortDescription("RGB-Color");
    }

    // The stream is closed last: its content reaches the file after the
    // attributes, icons and type.
    // Through SysPath, so that a directory past the kernel's path limit
    // still takes the file.
    FILE* stream = nullptr;
    if (const SysPath sys(file); sys.c_str() != nullptr)
        stream = fopen(sys.c_str(), "w");
    if (stream != nullptr)
        fprintf(stream, "#%s", hex.c_str());
    {
        BNode node(file);
        if (node.InitCheck() != B_OK) {
            printf("Bad Node! \n");
        } else {
            const std::string hash = hash_hex(colour);
            const std::string decimal = attribute_decimal(colour);
            node.WriteAttr("RGBCOLOR", B_RGB_COLOR_TYPE, 0, &colour, sizeof colour);
            node.WriteAttr("hex_color", B_STRING_TYPE, 0, hash.c_str(), hash.size() + 1);
            node.WriteAttr("dez_color", B_STRING_TYPE, 0, decimal.c_str(), decimal.size() + 1);
        }
        BNodeInfo info(&node);
        if (info.InitCheck() == B_OK) {
            info.SetIcon(&large_icon, B_LARGE_ICON);
            info.SetIcon(&mini_icon, B_MINI_ICON);
            info.SetType(colour_file_type);
        }
    }
    if (stream != nullptr)
        fclose(stream);
}
