// SPDX-License-Identifier: MIT
#include "platform/bus/atspi_dispatch.h"
#include "platform/bus/atspi_test_window.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// Sends calls to answer_call as a bus peer would, with no bus connection, and checks both the
// reply and what the program is asked to do. The fixture joins a tree holding the sample window, a
// host whose request callback is record, and the Served that ties them together. Where a call asks
// for a change, the dispatcher calls record, which stores a Request or returns 0 when the program
// is full. A stored request does not change the tree, so later calls in a test still see the
// window as published.
struct Request {
    std::uint64_t surface;
    std::uint32_t node;
    std::uint32_t kind;
    std::string text;
    bool operator==(const Request&) const = default;
};

// The program's side: takes every request until it is full.
struct Program {
    std::vector<Request> requests;
    bool full = false;
};

// The request callback given to the host. Returning 0 says that the request was not taken, which
// the dispatcher reports to the peer as an error; nothing is stored in that case.
int record(void* context, std::uint64_t surface, std::uint32_t node, std::uint32_t kind,
           const char* text) {
    auto& program = *static_cast<Program*>(context);
    if (program.full) {
        return 0;
    }
    // A std::string must not be built from a null pointer. Storing "" instead lets requests
    // without text be compared like the others.
    program.requests.push_back({surface, node, kind, text ? text : ""});
    return 1;
}

class AtspiDispatch : public testing::Test {
protected:
    // The sample window has surface 9, and most of the tests' paths start from that number.
    AtspiDispatch() { tree.put(atspi::test::sample_window()); }

    // A call as a peer would send it; args appends its arguments.
    Message answer(const std::string& path, const char* interface_name, const char* method,
                   const std::function<void(DBusMessage*)>& args = {}) {
        Message call(dbus_message_new_method_call(":1.7", path.c_str(), interface_name, method),
                     dbus_message_unref);
        // A message that was never sent has serial 0, which libdbus does not accept as the serial
        // a reply answers.
        dbus_message_set_serial(call.get(), 1);
        if (args) {
            args(call.get());
        }
        return Message(atspi::answer_call(served, call.get()), dbus_message_unref);
    }

    // Gives the error's name, or for an ordinary reply a text with its signature, so that a failed
    // comparison shows what came back instead.
    static std::string error_of(const Message& reply) {
        return dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR
                   ? dbus_message_get_error_name(reply.get())
                   : "(no error: " + std::string(dbus_message_get_signature(reply.get())) + ")";
    }

    static bool bool_of(const Message& reply) {
        // Stays FALSE when the reply does not begin with a boolean; the failed expectation then
        // reports what it was.
        dbus_bool_t value = FALSE;
        EXPECT_TRUE(dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_BOOLEAN, &value,
                                          DBUS_TYPE_INVALID))
            << error_of(reply);
        return value;
    }

    // The path of a (so) reply, or of the (so) inside a variant reply.
    static std::string reference_of(const Message& reply) {
        DBusMessageIter iter;
        DBusMessageIter inner;
        dbus_message_iter_init(reply.get(), &iter);
        // A property read with Get comes wrapped in a variant, a method's reference does not. Both
        // end up with iter on the struct.
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&iter, &inner);
            iter = inner;
        }
        EXPECT_EQ(dbus_message_iter_get_arg_type(&iter), DBUS_TYPE_STRUCT) << error_of(reply);
        dbus_message_iter_recurse(&iter, &inner);
        const char* name = nullptr;
        const char* path = nullptr;
        dbus_message_iter_get_basic(&inner, &name);
        dbus_message_iter_next(&inner);
        dbus_message_iter_get_basic(&inner, &path);
        // Joined with a space, so the null reference, whose bus name is empty, reads "
        // /org/a11y/atspi/null" with the space in front.
        return std::string(name) + " " + path;
    }

    static std::function<void(DBusMessage*)> an_int(std::int32_t value) {
        return [value](DBusMessage* call) {
            dbus_message_append_args(call, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
        };
    }
    static std::function<void(DBusMessage*)> a_string(const char* text) {
        // Only the pointer is captured, so the text must live until the call is built. libdbus
        // wants the address of the pointer and copies the string into the message.
        return [text](DBusMessage* call) {
            dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        };
    }

    // Arguments of the given D-Bus types ('i' int32, 'u' uint32) in order.
    static std::function<void(DBusMessage*)> numbers(std::string types,
                                                     std::vector<std::int64_t> values) {
        // Both are captured by value, as the function outlives this call. There must be a value
        // for each letter in types.
        return [types, values](DBusMessage* call) {
            DBusMessageIter iter;
            dbus_message_iter_init_append(call, &iter);
            for (std::size_t i = 0; i < types.size(); ++i) {
                if (types[i] == 'i') {
                    // Values are held as int64 so that one list serves both types, and are
                    // narrowed here to the one sent.
                    const auto value = static_cast<dbus_int32_t>(values[i]);
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &value);
                } else {
                    const auto value = static_cast<dbus_uint32_t>(values[i]);
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &value);
                }
            }
        };
    }

    // The members are initialised in this order, and served is built from those before it, so it
    // has to stay last.
    atspi::ObjectTree tree{"App"};
    Program program;
    std::vector<Request>& requests = program.requests;
    // The first field is the context that record gets back and casts to Program.
    bus_a11y_host host{&program, "App", "1.0", record, nullptr, nullptr};
    // Changed through served when a peer sets the application's Id.
    std::int32_t application_id = 0;
    // ":1.7" is the bus name our own references carry; ":1.0" and the path after it name the
    // parent of the application.
    atspi::Served served{tree, ":1.7",         ":1.0", "/org/a11y/atspi/accessible/root",
                         host, application_id, "1.0"};
};

constexpr const char* accessible = "org.a11y.atspi.Accessible";
constexpr const char* properties = "org.freedesktop.DBus.Properties";
const std::string window = "/org/a11y/atspi/accessible/9";
// Ends in an underscore: a test adds the node's id, so node + "6" is
// /org/a11y/atspi/accessible/9_6.
const std::string node = "/org/a11y/atspi/accessible/9_";

TEST_F(AtspiDispatch, APeersMistakesAnswerErrorsAndRequestNothing) {
    struct Case {
        std::string path;
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
        const char* error;
    };
    // Many rows sit just outside a limit: the window has six children, so index 6 is the first one
    // refused; node 2 has two, so SelectChild refuses 2; node 8 takes action 0 but not 1. Others
    // use an object, interface or method that is not there, or arguments of the wrong type or
    // number.
    const Case cases[] = {
        {"/org/a11y/atspi/accessible/8", accessible, "GetRole", {}, DBUS_ERROR_UNKNOWN_OBJECT},
        {node + "99", accessible, "GetRole", {}, DBUS_ERROR_UNKNOWN_OBJECT},
        {"/org/a11y/atspi/accessible/0_3", accessible, "GetRole", {}, DBUS_ERROR_UNKNOWN_OBJECT},
        {window, accessible, "GetChildAtIndex", an_int(6), DBUS_ERROR_INVALID_ARGS},
        {window, accessible, "GetChildAtIndex", an_int(-1), DBUS_ERROR_INVALID_ARGS},
        {window, accessible, "GetChildAtIndex", a_string("0"), DBUS_ERROR_INVALID_ARGS},
        {window, accessible, "GetChildAtIndex", {}, DBUS_ERROR_INVALID_ARGS},
        {window, accessible, "Frobnicate", {}, DBUS_ERROR_UNKNOWN_METHOD},
        {window, "org.a11y.atspi.Action", "DoAction", an_int(0), DBUS_ERROR_UNKNOWN_INTERFACE},
        {node + "8", "org.a11y.atspi.Action", "DoAction", an_int(1), DBUS_ERROR_INVALID_ARGS},
        {node + "8", "org.a11y.atspi.Action", "DoAction", a_string("click"),
         DBUS_ERROR_INVALID_ARGS},
        {node + "1", "org.a11y.atspi.EditableText", "SetTextContents", a_string("x"),
         DBUS_ERROR_UNKNOWN_INTERFACE},
        {node + "6", "org.a11y.atspi.EditableText", "SetTextContents", an_int(3),
         DBUS_ERROR_INVALID_ARGS},
        {node + "6", "org.a11y.atspi.EditableText", "DeleteText", an_int(3),
         DBUS_ERROR_INVALID_ARGS},
        {node + "2", "org.a11y.atspi.Selection", "SelectChild", an_int(2), DBUS_ERROR_INVALID_ARGS},
        {node + "2", "org.a11y.atspi.Selection", "GetSelectedChild", an_int(1),
         DBUS_ERROR_INVALID_ARGS},
        {node + "6", "org.a11y.atspi.Text", "GetText", an_int(0), DBUS_ERROR_INVALID_ARGS},
        {node + "6", "org.a11y.atspi.Text", "GetSelection", an_int(0), DBUS_ERROR_INVALID_ARGS},
        {window, "org.a11y.atspi.Component", "GetExtents",
         [](DBusMessage* call) {
             // Coordinate types 0, 1 and 2 are known; 3 is not.
             const std::uint32_t coords = 3;
             dbus_message_append_args(call, DBUS_TYPE_UINT32, &coords, DBUS_TYPE_INVALID);
         },
         DBUS_ERROR_INVALID_ARGS},
        {window, properties, "Get", a_string(accessible), DBUS_ERROR_INVALID_ARGS},
        {window, properties, "GetAll", a_string("org.a11y.atspi.Text"),
         DBUS_ERROR_UNKNOWN_INTERFACE},
        {window, properties, "Get",
         [](DBusMessage* call) {
             const char* name = "Name";
             // Get takes an interface and a property; the third string is one too many.
             dbus_message_append_args(call, DBUS_TYPE_STRING, &accessible, DBUS_TYPE_STRING, &name,
                                      DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID);
         },
         DBUS_ERROR_INVALID_ARGS},
        {"/org/a11y/atspi/accessible/root",
         "org.freedesktop.DBus.Introspectable",
         "Other",
         {},
         DBUS_ERROR_UNKNOWN_METHOD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(answer(c.path, c.interface_name, c.method, c.args)), c.error)
            << c.path << " " << c.method;
    }
    // Checked after the whole table: a refused call must not have reached the program first.
    EXPECT_TRUE(requests.empty());
}

TEST_F(AtspiDispatch, RequestsGoToTheHostAndAreAnsweredAtOnce) {
    EXPECT_TRUE(bool_of(answer(node + "8", "org.a11y.atspi.Action", "DoAction", an_int(0))));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "SetTextContents", a_string("12"))));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "InsertText", [](DBusMessage* call) {
            // Length 1 takes only the "-" of "-7". Put in front of the "255" in the field it makes
            // "-255", which is clamped to "0".
            const std::int32_t at = 0, length = 1;
            const char* text = "-7";
            dbus_message_append_args(call, DBUS_TYPE_INT32, &at, DBUS_TYPE_STRING, &text,
                                     DBUS_TYPE_INT32, &length, DBUS_TYPE_INVALID);
        })));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "DeleteText", [](DBusMessage* call) {
            // Taken from "255" again, since the earlier requests were only recorded. Without its
            // first two characters "5" is left.
            const std::int32_t start = 0, end = 2;
            dbus_message_append_args(call, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                                     DBUS_TYPE_INVALID);
        })));
    // Index 1 is the second child of node 2, so the request names node 4 and not node 2.
    EXPECT_TRUE(bool_of(answer(node + "2", "org.a11y.atspi.Selection", "SelectChild", an_int(1))));
    EXPECT_TRUE(bool_of(answer(node + "7", "org.a11y.atspi.Component", "GrabFocus")));
    // A label takes no focus: nothing is asked of the program.
    EXPECT_FALSE(bool_of(answer(node + "1", "org.a11y.atspi.Component", "GrabFocus")));
    // The whole list is compared, so a missing, extra or reordered request fails, and so would one
    // for the label.
    EXPECT_EQ(requests, (std::vector<Request>{
                            {9, 8, bus_request_click, ""},
                            {9, 6, bus_request_set_text, "12"},
                            {9, 6, bus_request_set_text, "0"},
                            {9, 6, bus_request_set_text, "5"},
                            {9, 4, bus_request_select, ""},
                            {9, 7, bus_request_focus, ""},
                        }));
}

TEST_F(AtspiDispatch, ObjectsAnswerTheirPlaceInTheTree) {
    EXPECT_EQ(reference_of(answer(window, accessible, "GetChildAtIndex", an_int(1))),
              ":1.7 /org/a11y/atspi/accessible/9_2");
    // A call naming no interface finds the method on the object's own.
    EXPECT_EQ(reference_of(answer(node + "3", nullptr, "GetApplication")),
              ":1.7 /org/a11y/atspi/accessible/root");
    auto parent = [&](const std::string& path) {
        return reference_of(answer(path, properties, "Get", [](DBusMessage* call) {
            const char* name = "Parent";
            dbus_message_append_args(call, DBUS_TYPE_STRING, &accessible, DBUS_TYPE_STRING, &name,
                                     DBUS_TYPE_INVALID);
        }));
    };
    // The application hangs under an object of another bus name, the desktop's; the parents below
    // it carry ours.
    EXPECT_EQ(parent("/org/a11y/atspi/accessible/root"), ":1.0 /org/a11y/atspi/accessible/root");
    EXPECT_EQ(parent(window), ":1.7 /org/a11y/atspi/accessible/root");
    EXPECT_EQ(parent(node + "4"), ":1.7 /org/a11y/atspi/accessible/9_2");
    EXPECT_EQ(reference_of(answer(window, "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                                  [](DBusMessage* call) {
                                      // The window is at (100, 50) on the screen, so this is the
                                      // screen point (160, 80), inside node 4.
                                      const std::int32_t x = 60, y = 30;
                                      const std::uint32_t window_coords = 1;
                                      dbus_message_append_args(
                                          call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                          DBUS_TYPE_UINT32, &window_coords, DBUS_TYPE_INVALID);
                                  })),
              ":1.7 /org/a11y/atspi/accessible/9_4");
    EXPECT_EQ(reference_of(answer(window, "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                                  [](DBusMessage* call) {
                                      // Left of and above the window, so nothing is hit and the
                                      // null reference comes back.
                                      const std::int32_t x = 5, y = 5;
                                      const std::uint32_t screen = 0;
                                      dbus_message_append_args(
                                          call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                          DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
                                  })),
              " /org/a11y/atspi/null");
}

TEST_F(AtspiDispatch, OnlyTheApplicationsIdCanBeSet) {
    auto set = [&](const std::string& path, const char* interface_name, const char* property) {
        return answer(path, properties, "Set", [=](DBusMessage* call) {
            DBusMessageIter iter;
            DBusMessageIter variant;
            dbus_message_iter_init_append(call, &iter);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &interface_name);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &property);
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "i", &variant);
            const std::int32_t id = 12;
            dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &id);
            dbus_message_iter_close_container(&iter, &variant);
        });
    };
    // A property that exists but is not the application's Id is refused as read-only; so is Id
    // asked of a window.
    EXPECT_EQ(error_of(set(window, accessible, "ChildCount")), DBUS_ERROR_PROPERTY_READ_ONLY);
    EXPECT_EQ(error_of(set(window, "org.a11y.atspi.Application", "Id")),
              DBUS_ERROR_PROPERTY_READ_ONLY);
    EXPECT_EQ(application_id, 0);
    const auto reply = set("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application", "Id");
    EXPECT_EQ(dbus_message_get_type(reply.get()), DBUS_MESSAGE_TYPE_METHOD_RETURN);
    EXPECT_EQ(application_id, 12);
}

// Kept as int64, so that the sums in the tables below, such as int_max - 50, need no int32
// arithmetic and both limits fit one list.
constexpr std::int64_t int_max = std::numeric_limits<std::int32_t>::max();
constexpr std::int64_t int_min = std::numeric_limits<std::int32_t>::min();

// Points, offsets and indices anywhere in int32 are answered as outside,
// clamped or refused: never wrapped into a hit (the sanitizer build stops
// on any overflow).
TEST_F(AtspiDispatch, ExtremeNumbersAnswerWithoutWrapping) {
    const char* component = "org.a11y.atspi.Component";
    const char* text = "org.a11y.atspi.Text";
    // The window is at (100, 50) on the screen; the field at (230, 70),
    // 40 by 20, in it.
    struct Point {
        std::int64_t x, y, coord_type;
        bool contained;
    };
    // In type 1 the window's origin is added: int_max - 50 plus 100 is past INT32_MAX and would
    // become negative in 32 bits. The last two rows are one point, since (130, 20) plus (100, 50)
    // is (230, 70), the field's first pixel.
    const Point points[] = {
        {int_max, int_max, 1, false}, {int_max - 50, 30, 1, false}, {40, int_max - 10, 1, false},
        {int_min, int_min, 1, false}, {int_min, 30, 0, false},      {int_max, int_max, 2, false},
        {int_max, 0, 0, false},       {130, 20, 1, true},           {230, 70, 0, true},
    };
    // Three methods answer for each point, and they must agree: the field contains it, the window
    // finds the field there, and the text gives an offset of 0 or more. Outside, the offset is
    // negative.
    for (const Point& p : points) {
        const auto where = numbers("iiu", {p.x, p.y, p.coord_type});
        EXPECT_EQ(bool_of(answer(node + "6", component, "Contains", where)), p.contained)
            << p.x << "," << p.y << " in " << p.coord_type;
        EXPECT_EQ(reference_of(answer(window, component, "GetAccessibleAtPoint", where)),
                  p.contained ? ":1.7 /org/a11y/atspi/accessible/9_6" : " /org/a11y/atspi/null")
            << p.x << "," << p.y << " in " << p.coord_type;
        const auto offset = [&](const Message& reply) {
            dbus_int32_t value = 0;
            EXPECT_TRUE(dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_INT32, &value,
                                              DBUS_TYPE_INVALID))
                << error_of(reply);
            return value;
        };
        EXPECT_EQ(offset(answer(node + "6", text, "GetOffsetAtPoint", where)) >= 0, p.contained)
            << p.x << "," << p.y << " in " << p.coord_type;
    }

    // Each answers its usual shape, or an error for what no object has.
    struct Call {
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
        const char* signature; // the reply's, or the error's name
    };
    // Text and extents calls with offsets far outside still answer in their usual form; in this
    // table the two child indices alone are refused. An error's name stands in the same column as
    // a signature, so a row tells both cases apart.
    const Call calls[] = {
        {accessible, "GetChildAtIndex", numbers("i", {int_max}), DBUS_ERROR_INVALID_ARGS},
        {accessible, "GetChildAtIndex", numbers("i", {int_min}), DBUS_ERROR_INVALID_ARGS},
        {text, "GetText", numbers("ii", {int_min, int_max}), "s"},
        {text, "GetText", numbers("ii", {int_max, int_min}), "s"},
        {text, "GetCharacterAtOffset", numbers("i", {int_max}), "i"},
        {text, "GetTextAtOffset", numbers("iu", {int_max, 1}), "sii"},
        {text, "GetTextBeforeOffset", numbers("iu", {int_min, 2}), "sii"},
        {text, "GetTextAfterOffset", numbers("iu", {int_max, int_max}), "sii"},
        {text, "GetStringAtOffset", numbers("iu", {int_max - 1, 0}), "sii"},
        {text, "GetCharacterExtents", numbers("iu", {int_max, 1}), "iiii"},
        {text, "GetCharacterExtents", numbers("iu", {int_min, 0}), "iiii"},
        {text, "GetRangeExtents", numbers("iiu", {int_min, int_max, 1}), "iiii"},
        {text, "GetRangeExtents", numbers("iiu", {int_max, int_min, 0}), "iiii"},
        {text, "GetAttributeRun", numbers("ib", {int_max, 0}), "a{ss}ii"},
        {component, "GetExtents", numbers("u", {2}), "(iiii)"},
        {"org.a11y.atspi.EditableText", "DeleteText", numbers("ii", {int_min, int_max}), "b"},
        {"org.a11y.atspi.EditableText", "DeleteText", numbers("ii", {int_max, int_min}), "b"},
    };
    for (const Call& c : calls) {
        const Message reply = answer(node + "6", c.interface_name, c.method, c.args);
        const bool error = dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR;
        EXPECT_EQ(error ? error_of(reply) : std::string(dbus_message_get_signature(reply.get())),
                  c.signature)
            << c.method;
    }
    const auto insert = [&](std::int32_t at, std::int32_t length) {
        return answer(
            node + "6", "org.a11y.atspi.EditableText", "InsertText", [=](DBusMessage* call) {
                const char* inserted = "1";
                dbus_message_append_args(call, DBUS_TYPE_INT32, &at, DBUS_TYPE_STRING, &inserted,
                                         DBUS_TYPE_INT32, &length, DBUS_TYPE_INVALID);
            });
    };
    // "1255" and "2551" have four digits; a length of 0 inserts nothing.
    EXPECT_FALSE(bool_of(insert(static_cast<std::int32_t>(int_min), 1)));
    EXPECT_FALSE(
        bool_of(insert(static_cast<std::int32_t>(int_max), static_cast<std::int32_t>(int_max))));
    // The text stays "255", which is still sent to the program as a request.
    EXPECT_TRUE(bool_of(insert(static_cast<std::int32_t>(int_max), 0)));
    // Node 2 has children 0 and 1, so -1 and 2 are the nearest indices that must fail. The braced
    // int64 values give the entries one type, which the list needs.
    for (const std::int64_t index : {int_min, std::int64_t{-1}, std::int64_t{2}, int_max}) {
        EXPECT_EQ(error_of(answer(node + "2", "org.a11y.atspi.Selection", "IsChildSelected",
                                  numbers("i", {index}))),
                  DBUS_ERROR_INVALID_ARGS);
    }
    // Deleting from INT32_MIN to INT32_MAX empties the field, which it
    // cannot take; the reverse range deletes nothing.
    EXPECT_EQ(requests, (std::vector<Request>{{9, 6, bus_request_set_text, "255"},
                                              {9, 6, bus_request_set_text, "255"}}));
}

// A field's text is set only to what could be typed into it, and a text
// that could not be is refused whatever its length.
TEST_F(AtspiDispatch, AFieldIsSetOnlyToAValueItCouldBeTyped) {
    // Must outlive cases, which keeps only a pointer to its characters.
    const std::string long_digits(1 << 20, '7');
    // What the peer sends and the text the program should get; null where the call answers false.
    const std::pair<const char*, const char*> cases[] = {
        {" 12 ", "12"},
        {"-5", "0"},
        {"300", "255"},
        {"12\n34", nullptr},
        {"", nullptr},
        {"x", nullptr},
        {long_digits.c_str(), nullptr},
    };
    std::vector<Request> expected;
    for (const auto& [contents, value] : cases) {
        EXPECT_EQ(bool_of(answer(node + "6", "org.a11y.atspi.EditableText", "SetTextContents",
                                 a_string(contents))),
                  value != nullptr)
            << std::string(contents).substr(0, 20);
        // Only accepted contents are expected to arrive, and in their clamped form: "300" reaches
        // the program as "255".
        if (value) {
            expected.push_back({9, 6, bus_request_set_text, value});
        }
    }
    EXPECT_EQ(requests, expected);
}

// A program that has too many of the reader's requests waiting refuses the
// next one: the reader gets an error, never a success that did not happen.
TEST_F(AtspiDispatch, ARequestTheProgramRefusesIsAnError) {
    program.full = true;
    struct Case {
        std::string path;
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
    };
    // These calls succeed while the program has room, as an earlier test shows, so the error can
    // come only from record returning 0.
    const Case cases[] = {
        {node + "8", "org.a11y.atspi.Action", "DoAction", an_int(0)},
        {node + "6", "org.a11y.atspi.EditableText", "SetTextContents", a_string("12")},
        {node + "2", "org.a11y.atspi.Selection", "SelectChild", an_int(1)},
        {node + "7", "org.a11y.atspi.Component", "GrabFocus", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(error_of(answer(c.path, c.interface_name, c.method, c.args)),
                  DBUS_ERROR_LIMITS_EXCEEDED)
            << c.method;
    }
    EXPECT_TRUE(requests.empty());
}

} // namespace
