// SPDX-License-Identifier: MIT
#include "platform/app/message.h"
#include "platform/storage/entry.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>

// Checks BMessage from outside through its public calls. The first test stores raw bytes under one
// name and reads them back by type and index, including the requests that must fail. The second
// fills a message through the typed calls, copies it, empties the original and reads everything
// from the copy.
TEST(Message, DataFieldsKeepTypeOrderAndExactBytes) {
    BMessage message(B_SIMPLE_DATA);
    const char text[] = {'#', 'F', 'F', '\0', 'A'}; // inner NUL kept, no terminator added
    ASSERT_EQ(message.AddData("text/plain", B_MIME_TYPE, text, sizeof text), B_OK);
    ASSERT_EQ(message.AddData("text/plain", B_MIME_TYPE, "12", 2), B_OK);
    // The first item fixed the field's type, so another type is refused and the field keeps its
    // two items.
    EXPECT_EQ(message.AddData("text/plain", B_STRING_TYPE, "x", 1), B_BAD_TYPE);

    const void* data = nullptr;
    ssize_t size = 0;
    ASSERT_EQ(message.FindData("text/plain", B_MIME_TYPE, &data, &size), B_OK);
    // Five bytes: three before the NUL, the NUL itself and the A after it.
    ASSERT_EQ(size, 5);
    EXPECT_EQ(std::memcmp(data, text, 5), 0);
    ASSERT_EQ(message.FindData("text/plain", B_ANY_TYPE, &data, &size, 1), B_OK);
    // The length is passed because these bytes were stored without a terminator.
    EXPECT_EQ(std::string(static_cast<const char*>(data), size), "12");

    struct Miss {
        const char* name;
        type_code type;
        int32 index;
        status_t expected;
    };
    // The field has items 0 and 1, so index 2 is just past the end. B_ANY_TYPE relaxes the type
    // but does not help an absent name.
    for (const Miss& miss : {Miss{"text/plain", B_STRING_TYPE, 0, B_BAD_TYPE},
                             Miss{"text/plain", B_MIME_TYPE, 2, B_BAD_VALUE},
                             Miss{"text/plain", B_MIME_TYPE, -1, B_BAD_VALUE},
                             Miss{"refs", B_ANY_TYPE, 0, B_NAME_NOT_FOUND}}) {
        EXPECT_EQ(message.FindData(miss.name, miss.type, &data, &size, miss.index), miss.expected)
            << miss.name << " " << miss.index;
    }
    EXPECT_TRUE(message.HasData("text/plain", B_MIME_TYPE));
    EXPECT_FALSE(message.HasData("text/plain", B_STRING_TYPE));
}

TEST(Message, CopiesAreIndependentAndTypedAccessorsRoundTrip) {
    BMessage original(four_cc("TEST"));
    const entry_ref first("/tmp/a b.rgb");
    // A two-byte UTF-8 letter and a newline in the path must come back unchanged.
    const entry_ref second("/tmp/\xc3\xa9\n.rgb");
    original.AddRef("refs", &first);
    original.AddRef("refs", &second);
    original.AddInt32("count", -7);
    original.AddString("name", "Red1");
    original.AddPoint("where", BPoint(3.5f, -2));
    original.AddBool("flag", true);
    // Only the address is stored, so the copy must later return the original's address and not its
    // own.
    original.AddPointer("source", &original);

    BMessage copy = original;
    // Everything read below must come from the copy's own storage.
    original.MakeEmpty();

    entry_ref ref;
    ASSERT_EQ(copy.FindRef("refs", &ref), B_OK);
    EXPECT_EQ(ref, first);
    ASSERT_EQ(copy.FindRef("refs", 1, &ref), B_OK);
    EXPECT_EQ(ref, second);
    EXPECT_NE(copy.FindRef("refs", 2, &ref), B_OK);
    int32 count = 0;
    EXPECT_EQ(copy.FindInt32("count", &count), B_OK);
    EXPECT_EQ(count, -7);
    std::string name;
    EXPECT_EQ(copy.FindString("name", &name), B_OK);
    EXPECT_EQ(name, "Red1");
    BPoint where;
    EXPECT_EQ(copy.FindPoint("where", &where), B_OK);
    EXPECT_EQ(where, BPoint(3.5f, -2));
    bool flag = false;
    EXPECT_EQ(copy.FindBool("flag", &flag), B_OK);
    EXPECT_TRUE(flag);
    void* source = nullptr;
    EXPECT_EQ(copy.FindPointer("source", &source), B_OK);
    EXPECT_EQ(source, &original);
    // A field of another type is not read as this one.
    EXPECT_EQ(copy.FindInt32("name", &count), B_BAD_TYPE);
    // Names are counted, not items: seven items were added, but the two refs share one field.
    EXPECT_EQ(copy.CountNames(), 6);
    EXPECT_TRUE(original.IsEmpty());
}
