// SPDX-License-Identifier: MIT
#pragma once

// File types ("media/subtype") and their descriptions, kept in the
// freedesktop shared MIME database.
//
// A short description is the comment without xml:lang of the type's entry.
// Data directories are searched in order: $XDG_DATA_HOME (default
// ~/.local/share), then $XDG_DATA_DIRS (default /usr/local/share:/usr/share).
// In each, the refreshed database <dir>/mime/<media>/<subtype>.xml is read;
// the package files <dir>/mime/packages/*.xml are read instead when the
// directory was never refreshed or its packages changed since.
// Setting a description writes a package file of our own under
// $XDG_DATA_HOME/mime/packages before it returns, and then starts
// update-mime-database on $XDG_DATA_HOME/mime, when that program is
// installed, as background work (background.h). Until that has ended this
// process reads the packages of that directory, never its refreshed files.

#include "platform/support/support.h"

#include <cstddef>
#include <string>
#include <utility>

inline constexpr size_t B_MIME_TYPE_LENGTH = 256;

class BMimeType {
public:
    BMimeType() = default;
    explicit BMimeType(const char* type) { SetTo(type); }

    // type: "media/subtype", printable ASCII without spaces, shorter than
    // B_MIME_TYPE_LENGTH.
    status_t SetTo(const char* type);
    status_t InitCheck() const { return status_; }
    const char* Type() const { return status_ == B_OK ? type_.c_str() : nullptr; }

    // description holds at least B_MIME_TYPE_LENGTH bytes; a longer text is
    // cut at a character boundary. B_ENTRY_NOT_FOUND when none is set (an
    // empty comment counts as none).
    status_t GetShortDescription(char* description) const;
    status_t SetShortDescription(const char* description);

    // What the package that SetShortDescription writes says of the type
    // besides its description: elements of the shared MIME database's XML
    // (<glob>, <magic>), written as they are. Without them the type is known
    // by its name and description only, and no file is given it.
    void set_package_rules(std::string rules) { rules_ = std::move(rules); }

private:
    std::string type_;
    std::string rules_;
    status_t status_ = B_NO_INIT;
};
