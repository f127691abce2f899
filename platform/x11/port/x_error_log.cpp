// SPDX-License-Identifier: MIT
#include "platform/x11/port/x_error_log.h"

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// The core protocol's error codes 1 to 17.
constexpr std::array<std::string_view, 18> error_names = {
    "",          "BadRequest", "BadValue",    "BadWindow",   "BadPixmap", "BadAtom",
    "BadCursor", "BadFont",    "BadMatch",    "BadDrawable", "BadAccess", "BadAlloc",
    "BadColor",  "BadGC",      "BadIDChoice", "BadName",     "BadLength", "BadImplementation"};

// The core protocol's requests by major opcode, 1 to 119 (and 127).
constexpr std::array<std::string_view, 120> request_names = {
    "",
    "CreateWindow",
    "ChangeWindowAttributes",
    "GetWindowAttributes",
    "DestroyWindow",
    "DestroySubwindows",
    "ChangeSaveSet",
    "ReparentWindow",
    "MapWindow",
    "MapSubwindows",
    "UnmapWindow",
    "UnmapSubwindows",
    "ConfigureWindow",
    "CirculateWindow",
    "GetGeometry",
    "QueryTree",
    "InternAtom",
    "GetAtomName",
    "ChangeProperty",
    "DeleteProperty",
    "GetProperty",
    "ListProperties",
    "SetSelectionOwner",
    "GetSelectionOwner",
    "ConvertSelection",
    "SendEvent",
    "GrabPointer",
    "UngrabPointer",
    "GrabButton",
    "UngrabButton",
    "ChangeActivePointerGrab",
    "GrabKeyboard",
    "UngrabKeyboard",
    "GrabKey",
    "UngrabKey",
    "AllowEvents",
    "GrabServer",
    "UngrabServer",
    "QueryPointer",
    "GetMotionEvents",
    "TranslateCoordinates",
    "WarpPointer",
    "SetInputFocus",
    "GetInputFocus",
    "QueryKeymap",
    "OpenFont",
    "CloseFont",
    "QueryFont",
    "QueryTextExtents",
    "ListFonts",
    "ListFontsWithInfo",
    "SetFontPath",
    "GetFontPath",
    "CreatePixmap",
    "FreePixmap",
    "CreateGC",
    "ChangeGC",
    "CopyGC",
    "SetDashes",
    "SetClipRectangles",
    "FreeGC",
    "ClearArea",
    "CopyArea",
    "CopyPlane",
    "PolyPoint",
    "PolyLine",
    "PolySegment",
    "PolyRectangle",
    "PolyArc",
    "FillPoly",
    "PolyFillRectangle",
    "PolyFillArc",
    "PutImage",
    "GetImage",
    "PolyText8",
    "PolyText16",
    "ImageText8",
    "ImageText16",
    "CreateColormap",
    "FreeColormap",
    "CopyColormapAndFree",
    "InstallColormap",
    "UninstallColormap",
    "ListInstalledColormaps",
    "AllocColor",
    "AllocNamedColor",
    "AllocColorCells",
    "AllocColorPlanes",
    "FreeColors",
    "StoreColors",
    "StoreNamedColor",
    "QueryColors",
    "LookupColor",
    "CreateCursor",
    "CreateGlyphCursor",
    "FreeCursor",
    "RecolorCursor",
    "QueryBestSize",
    "QueryExtension",
    "ListExtensions",
    "ChangeKeyboardMapping",
    "GetKeyboardMapping",
    "ChangeKeyboardControl",
    "GetKeyboardControl",
    "Bell",
    "ChangePointerControl",
    "GetPointerControl",
    "SetScreenSaver",
    "GetScreenSaver",
    "ChangeHosts",
    "ListHosts",
    "SetAccessControl",
    "SetCloseDownMode",
    "KillClient",
    "RotateProperties",
    "ForceScreenSaver",
    "SetPointerMapping",
    "GetPointerMapping",
    "SetModifierMapping",
    "GetModifierMapping",
};

// Handled apart from request_names, whose last index is 119; putting it in the table would need
// blank entries for 120 to 126.
constexpr std::uint8_t no_operation = 127;
// Major opcodes from here on belong to extensions.
constexpr std::uint8_t first_extension = 128;

// Turns a major opcode into readable text: 73 gives "GetImage", 127 "NoOperation" and 130 "an
// extension's". Extension opcodes are handed out by the server at run time, so no fixed name can
// be given for them. Opcode 0 and those from 120 to 126 give an empty string, which note takes as
// nothing to add.
std::string_view request_name(std::uint8_t major) {
    if (major < request_names.size())
        return request_names[major];
    if (major == no_operation)
        return "NoOperation";
    return major >= first_extension ? "an extension's" : "";
}

} // namespace

// Returns a line for the first error of each kind and nothing for repeats, so an error raised on
// every frame cannot flood the log. BadMatch from GetImage on window 0x100 reads "X error 8
// (BadMatch) from request 73.0 (GetImage) on 0x100".
std::optional<std::string> XErrorLog::note(const xcb_generic_error_t& error) {
    // The kind is the error code with the major and minor opcodes. The resource is left out, so
    // the same failure on a second window counts as a repeat. emplace both looks up and records,
    // and its second value is false when the kind was already there.
    if (!seen_.emplace(error.error_code, error.major_code, error.minor_code).second)
        return std::nullopt;
    // Codes from 18 up lie past the table and get no name; the number alone is then printed,
    // without empty brackets.
    const std::string_view code_name =
        error.error_code < error_names.size() ? error_names[error.error_code] : "";
    const std::string_view request = request_name(error.major_code);
    std::string line = "X error " + std::to_string(error.error_code);
    if (!code_name.empty())
        line.append(" (").append(code_name).append(")");
    line += " from request " + std::to_string(error.major_code) + "." +
            std::to_string(error.minor_code);
    if (!request.empty())
        line.append(" (").append(request).append(")");
    // Large enough for the longest case: 6 characters of text, 8 hex digits for a 32-bit id and
    // the terminating zero make 15.
    char resource[16];
    std::snprintf(resource, sizeof resource, " on 0x%x", error.resource_id);
    return line + resource;
}
