// SPDX-License-Identifier: MIT
#include "platform/app/message.h"

#include "platform/storage/entry.h"

#include <cstring>

namespace {

// Stores typed data in a message under names and reads it back. Each name has one field with one
// type and a list of byte items, addressed by index. The typed Add methods turn their value into
// bytes for AddData(), and the typed Find methods go through FindData(), which checks name, type
// and index, before they check the size or form of the bytes. Failures come back as status codes,
// with the caller's output left unwritten.
bool valid_name(const char* name) {
    return name != nullptr && name[0] != '\0';
}

} // namespace

const BMessage::Field* BMessage::find_field(const char* name) const {
    if (!valid_name(name))
        return nullptr;
    for (const Field& field : fields_)
        if (field.name == name)
            return &field;
    return nullptr;
}

status_t BMessage::AddData(const char* name, type_code type, const void* data, ssize_t numBytes) {
    // Null data is accepted only with a size of 0, which stores an empty item. B_ANY_TYPE is
    // refused because lookups use it as a wildcard, so it cannot be the type of a field.
    if (!valid_name(name) || numBytes < 0 || (data == nullptr && numBytes > 0) ||
        type == B_ANY_TYPE)
        return B_BAD_VALUE;
    // The const_cast lets this non-const method reuse the const lookup on its own fields. A name
    // already present gets a further item, provided the type matches.
    Field* field = const_cast<Field*>(find_field(name));
    if (field == nullptr) {
        fields_.push_back({name, type, {}});
        field = &fields_.back();
    } else if (field->type != type) {
        return B_BAD_TYPE;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    field->items.emplace_back(bytes, bytes + numBytes);
    return B_OK;
}

status_t BMessage::FindData(const char* name, type_code type, const void** data, ssize_t* numBytes,
                            int32 index) const {
    if (data == nullptr || numBytes == nullptr)
        return B_BAD_VALUE;
    const Field* field = find_field(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    if (type != B_ANY_TYPE && field->type != type)
        return B_BAD_TYPE;
    // A field with two items accepts index 0 and 1; index 2 gives B_BAD_VALUE, whereas an unknown
    // name gives B_NAME_NOT_FOUND.
    if (index < 0 || static_cast<std::size_t>(index) >= field->items.size())
        return B_BAD_VALUE;
    // The caller gets a pointer into the message's own storage, not a copy: it must not free it or
    // use it after the message is gone.
    const auto& item = field->items[static_cast<std::size_t>(index)];
    *data = item.data();
    *numBytes = static_cast<ssize_t>(item.size());
    return B_OK;
}

bool BMessage::HasData(const char* name, type_code type, int32 index) const {
    const void* data = nullptr;
    ssize_t size = 0;
    return FindData(name, type, &data, &size, index) == B_OK;
}

template <typename T>
status_t BMessage::find_fixed(const char* name, type_code type, int32 index, T* out) const {
    if (out == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    if (const status_t status = FindData(name, type, &data, &size, index); status != B_OK)
        return status;
    // AddData() takes any size for any type code, so a matching type does not prove that the item
    // holds a whole T.
    if (size != static_cast<ssize_t>(sizeof(T)))
        return B_BAD_DATA;
    // Copied bytewise because the stored bytes need not be aligned for T.
    std::memcpy(out, data, sizeof(T));
    return B_OK;
}

status_t BMessage::AddRef(const char* name, const entry_ref* ref) {
    if (ref == nullptr)
        return B_BAD_VALUE;
    // The path is stored without a terminator; the item's size gives its length, and FindRef()
    // rebuilds the string from it.
    return AddData(name, B_REF_TYPE, ref->path.data(), static_cast<ssize_t>(ref->path.size()));
}

status_t BMessage::FindRef(const char* name, entry_ref* ref) const {
    return FindRef(name, 0, ref);
}

status_t BMessage::FindRef(const char* name, int32 index, entry_ref* ref) const {
    if (ref == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    if (const status_t status = FindData(name, B_REF_TYPE, &data, &size, index); status != B_OK)
        return status;
    ref->path.assign(static_cast<const char*>(data), static_cast<std::size_t>(size));
    return B_OK;
}

status_t BMessage::AddInt32(const char* name, int32 value) {
    return AddData(name, B_INT32_TYPE, &value, sizeof value);
}

status_t BMessage::FindInt32(const char* name, int32* value) const {
    return find_fixed(name, B_INT32_TYPE, 0, value);
}

status_t BMessage::FindInt32(const char* name, int32 index, int32* value) const {
    return find_fixed(name, B_INT32_TYPE, index, value);
}

status_t BMessage::AddInt64(const char* name, int64 value) {
    return AddData(name, B_INT64_TYPE, &value, sizeof value);
}

status_t BMessage::FindInt64(const char* name, int64* value) const {
    return find_fixed(name, B_INT64_TYPE, 0, value);
}

status_t BMessage::AddBool(const char* name, bool value) {
    // Stored as one byte of 0 or 1, whatever the size of bool. FindBool() reads a byte too and
    // takes any non-zero value as true.
    const unsigned char byte = value ? 1 : 0;
    return AddData(name, B_BOOL_TYPE, &byte, 1);
}

status_t BMessage::FindBool(const char* name, bool* value) const {
    unsigned char byte = 0;
    if (value == nullptr)
        return B_BAD_VALUE;
    if (const status_t status = find_fixed(name, B_BOOL_TYPE, 0, &byte); status != B_OK)
        return status;
    *value = byte != 0;
    return B_OK;
}

status_t BMessage::AddString(const char* name, const char* text) {
    if (text == nullptr)
        return B_BAD_VALUE;
    // The terminator is stored as well, so "abc" takes 4 bytes and FindString() can hand out the
    // stored bytes directly as a C string.
    return AddData(name, B_STRING_TYPE, text, static_cast<ssize_t>(std::strlen(text) + 1));
}

status_t BMessage::AddString(const char* name, const std::string& text) {
    return AddData(name, B_STRING_TYPE, text.c_str(), static_cast<ssize_t>(text.size() + 1));
}

status_t BMessage::FindString(const char* name, const char** text) const {
    return FindString(name, 0, text);
}

status_t BMessage::FindString(const char* name, int32 index, const char** text) const {
    if (text == nullptr)
        return B_BAD_VALUE;
    const void* data = nullptr;
    ssize_t size = 0;
    if (const status_t status = FindData(name, B_STRING_TYPE, &data, &size, index); status != B_OK)
        return status;
    const char* chars = static_cast<const char*>(data);
    // An item added through AddData() may lack the terminator; returning it would let the caller
    // read past its end. The size test comes first so that chars[size - 1] is not evaluated for an
    // empty item.
    if (size == 0 || chars[size - 1] != '\0')
        return B_BAD_DATA;
    *text = chars;
    return B_OK;
}

// Unlike the const char* forms, this copies the text, so the result stays valid after the message
// is gone.
status_t BMessage::FindString(const char* name, std::string* text) const {
    const char* chars = nullptr;
    if (text == nullptr)
        return B_BAD_VALUE;
    if (const status_t status = FindString(name, 0, &chars); status != B_OK)
        return status;
    *text = chars;
    return B_OK;
}

status_t BMessage::AddPoint(const char* name, BPoint point) {
    const float xy[2] = {point.x, point.y};
    return AddData(name, B_POINT_TYPE, xy, sizeof xy);
}

status_t BMessage::FindPoint(const char* name, BPoint* point) const {
    float xy[2] = {};
    if (point == nullptr)
        return B_BAD_VALUE;
    // Passing &xy makes T the whole float[2], so the size check covers both coordinates. Plain xy
    // would decay to a float pointer and check for just one.
    if (const status_t status = find_fixed(name, B_POINT_TYPE, 0, &xy); status != B_OK)
        return status;
    *point = BPoint(xy[0], xy[1]);
    return B_OK;
}

status_t BMessage::AddPointer(const char* name, const void* pointer) {
    // The item holds the address itself, not what it points to, so the sender must keep the object
    // alive until the receiver is done with it.
    return AddData(name, B_POINTER_TYPE, &pointer, sizeof pointer);
}

status_t BMessage::FindPointer(const char* name, void** pointer) const {
    return find_fixed(name, B_POINTER_TYPE, 0, pointer);
}

// Counts fields, not items: a name with three values counts once.
int32 BMessage::CountNames(type_code type) const {
    int32 count = 0;
    for (const Field& field : fields_)
        if (type == B_ANY_TYPE || field.type == type)
            ++count;
    return count;
}

status_t BMessage::GetInfo(const char* name, type_code* type, int32* count) const {
    const Field* field = find_field(name);
    if (field == nullptr)
        return B_NAME_NOT_FOUND;
    // Either output may be null when the caller wants only the other, or just to know whether the
    // name exists.
    if (type != nullptr)
        *type = field->type;
    if (count != nullptr)
        *count = static_cast<int32>(field->items.size());
    return B_OK;
}
