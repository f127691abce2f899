// SPDX-License-Identifier: MIT
#pragma once

// A message: a what code and named fields, each holding one or more items of
// one type. Plain value; copying copies every field.

#include "platform/app/app_defs.h"
#include "platform/support/geometry.h"

#include <string>
#include <vector>

struct entry_ref;

class BMessage {
public:
    BMessage() = default;
    explicit BMessage(uint32 code) : what(code) {}

    uint32 what = 0;

    // Appends one item to the field; a field keeps the type of its first item.
    status_t AddData(const char* name, type_code type, const void* data, ssize_t numBytes);
    // type B_ANY_TYPE matches a field of any type. *data stays valid until the
    // message changes or dies.
    status_t FindData(const char* name, type_code type, const void** data, ssize_t* numBytes,
                      int32 index = 0) const;
    bool HasData(const char* name, type_code type, int32 index = 0) const;

    status_t AddRef(const char* name, const entry_ref* ref);
    status_t FindRef(const char* name, entry_ref* ref) const;
    status_t FindRef(const char* name, int32 index, entry_ref* ref) const;

    status_t AddInt32(const char* name, int32 value);
    status_t FindInt32(const char* name, int32* value) const;
    status_t FindInt32(const char* name, int32 index, int32* value) const;
    status_t AddInt64(const char* name, int64 value);
    status_t FindInt64(const char* name, int64* value) const;
    status_t AddBool(const char* name, bool value);
    status_t FindBool(const char* name, bool* value) const;
    // Strings are stored with their terminating NUL, as the platform does.
    status_t AddString(const char* name, const char* text);
    status_t AddString(const char* name, const std::string& text);
    status_t FindString(const char* name, const char** text) const;
    status_t FindString(const char* name, int32 index, const char** text) const;
    status_t FindString(const char* name, std::string* text) const;
    status_t AddPoint(const char* name, BPoint point);
    status_t FindPoint(const char* name, BPoint* point) const;
    status_t AddPointer(const char* name, const void* pointer);
    status_t FindPointer(const char* name, void** pointer) const;

    int32 CountNames(type_code type = B_ANY_TYPE) const;
    // Type and item count of a field; B_NAME_NOT_FOUND when it is absent.
    status_t GetInfo(const char* name, type_code* type, int32* count) const;

    bool IsEmpty() const { return fields_.empty(); }
    void MakeEmpty() { fields_.clear(); }

private:
    struct Field {
        std::string name;
        type_code type = 0;
        std::vector<std::vector<unsigned char>> items;
    };

    const Field* find_field(const char* name) const;
    template <typename T>
    status_t find_fixed(const char* name, type_code type, int32 index, T* out) const;

    std::vector<Field> fields_;
};
