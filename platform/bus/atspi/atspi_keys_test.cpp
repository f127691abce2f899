// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_keys.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// A call as if it had been sent: a reply needs its serial.
DBusMessage* sent_call() {
    DBusMessage* call = dbus_message_new_method_call("a.b", "/a", "a.b", "M");
    dbus_message_set_serial(call, 1);
    return call;
}

DBusMessage* reply_holding(const char* signature, const void* value) {
    DBusMessage* call = sent_call();
    DBusMessage* reply = dbus_message_new_method_return(call);
    dbus_message_unref(call);
    if (signature != nullptr)
        dbus_message_append_args(reply, signature[0], value, DBUS_TYPE_INVALID);
    return reply;
}

// The registry of Debian 12 reads the event as (uinnisb), whatever its
// published interface says.
TEST(AtspiKeys, AKeyGoesToTheRegistryAsTheEventItTakes) {
    const bus_a11y_key insert{bus_key_released, 0xff63, 118, 0x10, 12345, "Insert", false};
    DBusMessage* call = atspi::key_notification(insert);
    ASSERT_NE(call, nullptr);
    EXPECT_STREQ(dbus_message_get_signature(call), "(uinnisb)");
    EXPECT_STREQ(dbus_message_get_destination(call), "org.a11y.atspi.Registry");
    EXPECT_STREQ(dbus_message_get_path(call), "/org/a11y/atspi/registry/deviceeventcontroller");
    EXPECT_STREQ(dbus_message_get_member(call), "NotifyListenersSync");
    DBusMessageIter iter;
    DBusMessageIter event;
    ASSERT_TRUE(dbus_message_iter_init(call, &iter));
    dbus_message_iter_recurse(&iter, &event);
    dbus_uint32_t type = 9;
    dbus_int16_t keycode = 0, modifiers = 0;
    dbus_int32_t keysym = 0, time = 0;
    const char* text = nullptr;
    dbus_bool_t is_text = TRUE;
    for (void* field : std::initializer_list<void*>{&type, &keysym, &keycode, &modifiers, &time,
                                                    &text, &is_text}) {
        dbus_message_iter_get_basic(&event, field);
        dbus_message_iter_next(&event);
    }
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(keysym, 0xff63);
    EXPECT_EQ(keycode, 118);
    EXPECT_EQ(modifiers, 0x10);
    EXPECT_EQ(time, 12345);
    EXPECT_STREQ(text, "Insert");
    EXPECT_FALSE(is_text);
    dbus_message_unref(call);

    // Text that is no UTF-8 would make libdbus refuse the whole message.
    const bus_a11y_key broken{bus_key_pressed, 0, 1, 0, 0, "\xff\xfe", true};
    call = atspi::key_notification(broken);
    ASSERT_NE(call, nullptr);
    dbus_message_unref(call);
}

TEST(AtspiKeys, OnlyATrueAnswerConsumesAKeyAndListenersAreCounted) {
    const dbus_bool_t yes = TRUE, no = FALSE;
    const char* word = "true";
    struct Case {
        DBusMessage* reply;
        bool consumed;
    };
    DBusMessage* call = sent_call();
    const Case cases[] = {
        {reply_holding("b", &yes), true},
        {reply_holding("b", &no), false},
        {reply_holding("s", &word), false},
        {reply_holding(nullptr, nullptr), false},
        {dbus_message_new_error(call, DBUS_ERROR_NO_REPLY, "timed out"), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(atspi::key_consumed(c.reply), c.consumed);
        EXPECT_FALSE(atspi::keystroke_listener_count(c.reply)) << "not an array";
        dbus_message_unref(c.reply);
    }
    EXPECT_FALSE(atspi::key_consumed(nullptr));

    DBusMessage* listeners = dbus_message_new_method_return(call);
    DBusMessageIter iter;
    DBusMessageIter array;
    dbus_message_iter_init_append(listeners, &iter);
    dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(so)", &array);
    for (int i = 0; i < 3; ++i) {
        DBusMessageIter entry;
        const char* name = ":1.7";
        const char* path = "/org/a11y/atspi/listeners/1";
        dbus_message_iter_open_container(&array, DBUS_TYPE_STRUCT, nullptr, &entry);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_STRING, &name);
        dbus_message_iter_append_basic(&entry, DBUS_TYPE_OBJECT_PATH, &path);
        dbus_message_iter_close_container(&array, &entry);
    }
    dbus_message_iter_close_container(&iter, &array);
    EXPECT_EQ(atspi::keystroke_listener_count(listeners), std::optional<std::size_t>(3));
    dbus_message_unref(listeners);
    dbus_message_unref(call);
}

} // namespace
