// SPDX-License-Identifier: MIT
#include "platform/bus/atspi/atspi_dispatch.h"
#include "tests/support/atspi_test_window.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

using Message = std::unique_ptr<DBusMessage, decltype(&dbus_message_unref)>;

// One request as the program receives it. The text is an owned copy, and the defaulted equality
// compares field by field, so a test can compare whole vectors and check content, count and order
// in one step.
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

// The host's request callback, which gets its Program back through context. It returns 1 for a
// request it has taken and 0 for one it refuses, and a refused request leaves no trace in the
// list. A null text is stored as an empty string, because building a std::string from a null
// pointer is undefined.
int record(void* context, std::uint64_t surface, std::uint32_t node, std::uint32_t kind,
           const char* text) {
    auto& program = *static_cast<Program*>(context);
    if (program.full) {
        return 0;
    }
    program.requests.push_back({surface, node, kind, text ? text : ""});
    return 1;
}

// Hands built messages straight to answer_call, so no bus connection is needed. The tree holds the
// sample window as surface 9, and whatever the handlers ask of the program lands in requests.
// Recording a request does not change the tree, so successive edits in one test all start from the
// same field text. Each test gets a new fixture, and with it an empty request list and a fresh
// tree.
class AtspiDispatch : public testing::Test {
protected:
    // The members are declared further down but are already built when this body runs, so the tree
    // can be filled here.
    AtspiDispatch() { tree.put(atspi::test::sample_window()); }

    // A call as a peer would send it; args appends its arguments.
    Message answer(const std::string& path, const char* interface_name, const char* method,
                   const std::function<void(DBusMessage*)>& args = {}) {
        Message call(dbus_message_new_method_call(":1.7", path.c_str(), interface_name, method),
                     dbus_message_unref);
        // libdbus gives a message its serial when it is sent, and these never are. A reply or
        // error must refer to a non-zero serial of its call, so without this line none could be
        // made.
        dbus_message_set_serial(call.get(), 1);
        if (args) {
            args(call.get());
        }
        // The caller owns the new reply, and wrapping it here releases it when the test drops it.
        // The call itself is released on return, so a reply must not depend on it.
        return Message(atspi::answer_call(served, call.get()), dbus_message_unref);
    }

    // For a reply that is no error it gives the signature in brackets, such as "(no error: b)".
    // That can match no error name, so a comparison fails with a message that shows what came back
    // instead.
    static std::string error_of(const Message& reply) {
        return dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_ERROR
                   ? dbus_message_get_error_name(reply.get())
                   : "(no error: " + std::string(dbus_message_get_signature(reply.get())) + ")";
    }

    // A reply of another type fails the test but does not stop it, and FALSE is returned. The
    // failure text includes the error name, if there was one.
    static bool bool_of(const Message& reply) {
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
        if (dbus_message_iter_get_arg_type(&iter) == DBUS_TYPE_VARIANT) {
            dbus_message_iter_recurse(&iter, &inner);
            // Iterators are plain values, so the variant's contents can take the place of the
            // outer position. From here both reply shapes are read the same way, and inner is free
            // to enter the struct.
            iter = inner;
        }
        EXPECT_EQ(dbus_message_iter_get_arg_type(&iter), DBUS_TYPE_STRUCT) << error_of(reply);
        dbus_message_iter_recurse(&iter, &inner);
        const char* name = nullptr;
        const char* path = nullptr;
        dbus_message_iter_get_basic(&inner, &name);
        dbus_message_iter_next(&inner);
        dbus_message_iter_get_basic(&inner, &path);
        return std::string(name) + " " + path;
    }

    // The number is captured by value, so the returned function can run after this one has ended.
    // libdbus copies the argument while appending it.
    static std::function<void(DBusMessage*)> an_int(std::int32_t value) {
        return [value](DBusMessage* call) {
            dbus_message_append_args(call, DBUS_TYPE_INT32, &value, DBUS_TYPE_INVALID);
        };
    }
    // Captures the pointer and not the characters, so the text must live until the call has been
    // built. Literals do, and so does a string the test keeps in a local variable.
    static std::function<void(DBusMessage*)> a_string(const char* text) {
        return [text](DBusMessage* call) {
            dbus_message_append_args(call, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID);
        };
    }

    // Arguments of the given D-Bus types ('i' int32, 'u' uint32) in order.
    static std::function<void(DBusMessage*)> numbers(std::string types,
                                                     std::vector<std::int64_t> values) {
        // The values are held as int64 so that one list can mix negative int32 and large uint32
        // numbers; the letter at the same position picks the type to narrow to. There must be at
        // least as many values as letters.
        return [types, values](DBusMessage* call) {
            DBusMessageIter iter;
            dbus_message_iter_init_append(call, &iter);
            for (std::size_t i = 0; i < types.size(); ++i) {
                // Any letter other than 'i' is appended as a uint32.
                if (types[i] == 'i') {
                    const auto value = static_cast<dbus_int32_t>(values[i]);
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_INT32, &value);
                } else {
                    const auto value = static_cast<dbus_uint32_t>(values[i]);
                    dbus_message_iter_append_basic(&iter, DBUS_TYPE_UINT32, &value);
                }
            }
        };
    }

    // The order of these members matters. The host points at program, and served is built from the
    // tree, the host and application_id, so they have to be declared before what uses them.
    atspi::ObjectTree tree{"App"};
    Program program;
    std::vector<Request>& requests = program.requests;
    bus_a11y_host host{&program, "App", "1.0", record, nullptr, nullptr, nullptr, 0, nullptr};
    // Changed through served when a peer sets the application's Id, which is how a test can see
    // that the write arrived.
    std::int32_t application_id = 0;
    // Of the two bus names, ":1.7" is the one our own objects are referred to by, and ":1.0" with
    // the path after it is the parent that the application's root reports.
    atspi::Served served{tree, ":1.7",         ":1.0", "/org/a11y/atspi/accessible/root",
                         host, application_id, "1.0"};
};

// These are named pointers rather than macros because libdbus wants the address of the pointer
// when it appends a string. At namespace scope the lambdas can use them without capturing them.
constexpr const char* accessible = "org.a11y.atspi.Accessible";
constexpr const char* properties = "org.freedesktop.DBus.Properties";
const std::string window = "/org/a11y/atspi/accessible/9";
// A prefix that is completed with a node's number: node + "6" is the path ending in 9_6, node 6 of
// surface 9. The window's own path has no underscore part.
const std::string node = "/org/a11y/atspi/accessible/9_";

// Each row goes wrong in one way and names the error it must get, which pins down the order of the
// checks: first the object, then the interface or method, then the arguments.
TEST_F(AtspiDispatch, APeersMistakesAnswerErrorsAndRequestNothing) {
    struct Case {
        std::string path;
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
        const char* error;
    };
    // The first three paths name a surface or node that is not in the tree. Index 6 is just past
    // the window's last child and -1 just before its first. DoAction on the window is an unknown
    // interface, while on node 8, which has Action, a wrong index or type is an invalid argument.
    // The last row takes the listing branch of answer_call, which reports an unknown method and
    // never an unknown interface.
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
             // The coordinate types used elsewhere in these tests are 0, 1 and 2, so 3 is the
             // first value past them.
             const std::uint32_t coords = 3;
             dbus_message_append_args(call, DBUS_TYPE_UINT32, &coords, DBUS_TYPE_INVALID);
         },
         DBUS_ERROR_INVALID_ARGS},
        {window, properties, "Get", a_string(accessible), DBUS_ERROR_INVALID_ARGS},
        {window, properties, "GetAll", a_string("org.a11y.atspi.Text"),
         DBUS_ERROR_UNKNOWN_INTERFACE},
        {window, properties, "Get",
         [](DBusMessage* call) {
             // Get takes an interface and a property. The first two strings here would be a valid
             // call, so it is the third one that must cause the refusal.
             const char* name = "Name";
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
    // An error reply alone would not prove that nothing happened, so the program's list is checked
    // too.
    EXPECT_TRUE(requests.empty());
}

// The replies come back while the tree still shows the old state, since nothing here applies the
// requests. True therefore means that the program took the request, not that the change is already
// visible.
TEST_F(AtspiDispatch, RequestsGoToTheHostAndAreAnsweredAtOnce) {
    EXPECT_TRUE(bool_of(answer(node + "8", "org.a11y.atspi.Action", "DoAction", an_int(0))));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "SetTextContents", a_string("12"))));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "InsertText", [](DBusMessage* call) {
            // The length limits how much of the text is used: 1 takes just the "-" of "-7". Put at
            // 0 in front of "255" that makes "-255", which is below the range and is sent as "0".
            const std::int32_t at = 0, length = 1;
            const char* text = "-7";
            dbus_message_append_args(call, DBUS_TYPE_INT32, &at, DBUS_TYPE_STRING, &text,
                                     DBUS_TYPE_INT32, &length, DBUS_TYPE_INVALID);
        })));
    EXPECT_TRUE(bool_of(
        answer(node + "6", "org.a11y.atspi.EditableText", "DeleteText", [](DBusMessage* call) {
            // The end is exclusive. Removing 0 to 2 from "255" leaves "5", again starting from the
            // tree's text and not from the earlier edits.
            const std::int32_t start = 0, end = 2;
            dbus_message_append_args(call, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                                     DBUS_TYPE_INVALID);
        })));
    // The index counts the children of node 2, so child 1 is node 4, and the request names that
    // child rather than its container.
    EXPECT_TRUE(bool_of(answer(node + "2", "org.a11y.atspi.Selection", "SelectChild", an_int(1))));
    EXPECT_TRUE(bool_of(answer(node + "7", "org.a11y.atspi.Component", "GrabFocus")));
    // A label takes no focus: nothing is asked of the program.
    EXPECT_FALSE(bool_of(answer(node + "1", "org.a11y.atspi.Component", "GrabFocus")));
    // Both the order and the count matter. The three kinds of text edit all arrive as a full new
    // text for the field, so the program never sees a position or a length.
    EXPECT_EQ(requests, (std::vector<Request>{
                            {9, 8, bus_request_click, ""},
                            {9, 6, bus_request_set_text, "12"},
                            {9, 6, bus_request_set_text, "0"},
                            {9, 6, bus_request_set_text, "5"},
                            {9, 4, bus_request_select, ""},
                            {9, 7, bus_request_focus, ""},
                        }));
}

// Checks the links down, up and by position, with the bus name included, because a reference with
// the right path on the wrong connection would lead a peer to another program's object.
TEST_F(AtspiDispatch, ObjectsAnswerTheirPlaceInTheTree) {
    EXPECT_EQ(reference_of(answer(window, accessible, "GetChildAtIndex", an_int(1))),
              ":1.7 /org/a11y/atspi/accessible/9_2");
    // A call naming no interface finds the method on the object's own.
    EXPECT_EQ(reference_of(answer(node + "3", nullptr, "GetApplication")),
              ":1.7 /org/a11y/atspi/accessible/root");
    // Get answers with a variant that holds the reference, which reference_of unwraps.
    auto parent = [&](const std::string& path) {
        return reference_of(answer(path, properties, "Get", [](DBusMessage* call) {
            const char* name = "Parent";
            dbus_message_append_args(call, DBUS_TYPE_STRING, &accessible, DBUS_TYPE_STRING, &name,
                                     DBUS_TYPE_INVALID);
        }));
    };
    // Going up from a node leads to its container, then the window, then our root, and from there
    // to an object on the other connection. The two root paths are spelt alike, so the bus name is
    // what tells them apart.
    EXPECT_EQ(parent("/org/a11y/atspi/accessible/root"), ":1.0 /org/a11y/atspi/accessible/root");
    EXPECT_EQ(parent(window), ":1.7 /org/a11y/atspi/accessible/root");
    EXPECT_EQ(parent(node + "4"), ":1.7 /org/a11y/atspi/accessible/9_2");
    // The window is asked, but the answer is node 4, a child of node 2: the search goes down to
    // the innermost object at the point.
    EXPECT_EQ(reference_of(answer(window, "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                                  [](DBusMessage* call) {
                                      const std::int32_t x = 60, y = 30;
                                      const std::uint32_t window_coords = 1;
                                      dbus_message_append_args(
                                          call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                          DBUS_TYPE_UINT32, &window_coords, DBUS_TYPE_INVALID);
                                  })),
              ":1.7 /org/a11y/atspi/accessible/9_4");
    EXPECT_EQ(reference_of(answer(window, "org.a11y.atspi.Component", "GetAccessibleAtPoint",
                                  [](DBusMessage* call) {
                                      // The window starts at (100, 50) on the screen, so (5, 5)
                                      // lies outside it. The answer is then a null reference and
                                      // not an error.
                                      const std::int32_t x = 5, y = 5;
                                      const std::uint32_t screen = 0;
                                      dbus_message_append_args(
                                          call, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                          DBUS_TYPE_UINT32, &screen, DBUS_TYPE_INVALID);
                                  })),
              " /org/a11y/atspi/null");
}

TEST_F(AtspiDispatch, OnlyTheApplicationsIdCanBeSet) {
    // Sends the same int32 value to any object and property, so the outcome depends on the target
    // alone.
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
            // The variant has to be closed before the call is complete; until then the outer
            // iterator cannot be used.
            dbus_message_iter_close_container(&iter, &variant);
        });
    };
    EXPECT_EQ(error_of(set(window, accessible, "ChildCount")), DBUS_ERROR_PROPERTY_READ_ONLY);
    // Id is refused on the window even though the name is right, because it belongs to the
    // application's root. The check below proves that neither refused call touched the stored
    // number.
    EXPECT_EQ(error_of(set(window, "org.a11y.atspi.Application", "Id")),
              DBUS_ERROR_PROPERTY_READ_ONLY);
    EXPECT_EQ(application_id, 0);
    const auto reply = set("/org/a11y/atspi/accessible/root", "org.a11y.atspi.Application", "Id");
    // A successful Set carries no value back, so the message type is what tells success from an
    // error.
    EXPECT_EQ(dbus_message_get_type(reply.get()), DBUS_MESSAGE_TYPE_METHOD_RETURN);
    EXPECT_EQ(application_id, 12);
}

// Held as int64 so that a test can do arithmetic around the limits without overflowing, and can
// put them in the lists that numbers takes.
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
        // As used here, coordinate type 0 counts from the screen, 1 from the window and 2 from the
        // parent.
        std::int64_t x, y, coord_type;
        bool contained;
    };
    // The values are chosen to overflow when an origin is added or subtracted in 32 bits. Moving x
    // = int_max - 50 from window to screen adds 100 and would pass int_max by 50; taking 100 from
    // int_min would wrap the other way. The last two rows are the same point, the field's top left
    // corner: 100 + 130 = 230 and 50 + 20 = 70. They show that the corner itself counts as inside.
    const Point points[] = {
        {int_max, int_max, 1, false}, {int_max - 50, 30, 1, false}, {40, int_max - 10, 1, false},
        {int_min, int_min, 1, false}, {int_min, 30, 0, false},      {int_max, int_max, 2, false},
        {int_max, 0, 0, false},       {130, 20, 1, true},           {230, 70, 0, true},
    };
    // Three methods are asked about each point and have to agree, since a peer may use any of them
    // to find the object under the pointer.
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
        // A negative offset means that no character is at the point; the exact offset inside the
        // field is not checked.
        EXPECT_EQ(offset(answer(node + "6", text, "GetOffsetAtPoint", where)) >= 0, p.contained)
            << p.x << "," << p.y << " in " << p.coord_type;
    }

    // Each answers its usual shape, or an error for what no object has.
    struct Call {
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
        // One column serves both outcomes, which works because an error name cannot be mistaken
        // for a type signature.
        const char* signature; // the reply's, or the error's name
    };
    // Child indices outside the range are errors, but text offsets are not: the text methods still
    // give their normal shape. Ranges are tried in both directions, so a start after the end must
    // not produce a negative length. Only the shape is compared here, while the effect of the two
    // deletions shows in the requests checked at the end.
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
    // Inserts the single digit "1", so what changes between the calls is the position and the
    // length. A position outside the text is clamped to its nearest end.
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
    // An edit that changes nothing is still passed on. It sends "255" and is the second of the two
    // requests expected below; the first came from the reversed DeleteText in the table above.
    EXPECT_TRUE(bool_of(insert(static_cast<std::int32_t>(int_max), 0)));
    // Node 2 has two children, so 2 is the first index past the end and -1 the last one before the
    // start.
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
    // More than a million digits. A number too large is otherwise clamped, as "300" is, so this
    // row shows that the length is a reason for refusal of its own. The string must outlive the
    // table, which keeps a pointer to its characters.
    const std::string long_digits(1 << 20, '7');
    // The second value is what the program must be sent, and nullptr means refused. Spaces around
    // a number are dropped and a number out of range moves to the nearer limit, but a line break,
    // an empty text or a letter is refused outright.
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
        // A refused text is answered with false, not with a D-Bus error, because the call itself
        // was well formed.
        EXPECT_EQ(bool_of(answer(node + "6", "org.a11y.atspi.EditableText", "SetTextContents",
                                 a_string(contents))),
                  value != nullptr)
            << std::string(contents).substr(0, 20);
        if (value) {
            expected.push_back({9, 6, bus_request_set_text, value});
        }
    }
    // Comparing once at the end also catches a refused text that was sent on all the same.
    EXPECT_EQ(requests, expected);
}

// A program that has too many of the reader's requests waiting refuses the
// next one: the reader gets an error, never a success that did not happen.
TEST_F(AtspiDispatch, ARequestTheProgramRefusesIsAnError) {
    // From here on record returns 0 for whatever it is asked, which each handler has to turn into
    // an error reply.
    program.full = true;
    struct Case {
        std::string path;
        const char* interface_name;
        const char* method;
        std::function<void(DBusMessage*)> args;
    };
    // One valid call for each kind of request: click, set text, select and focus. The same calls
    // succeed when the program has room, so the error can come only from its refusal.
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
    // Holds because record returns before storing anything when it is full.
    EXPECT_TRUE(requests.empty());
}

} // namespace

namespace {

constexpr const char* value = "org.a11y.atspi.Value";
constexpr const char* table = "org.a11y.atspi.Table";

// Adds typed access to properties and a larger table to the base fixture, whose tree, program and
// answer it shares.
class AtspiValueAndTable : public AtspiDispatch {
protected:
    // Properties.Get's value, as a double or an int32.
    template <typename Number>
    Number property(const std::string& path, const char* iface, const char* name) {
        const Message reply = answer(path, properties, "Get", [=](DBusMessage* call) {
            dbus_message_append_args(call, DBUS_TYPE_STRING, &iface, DBUS_TYPE_STRING, &name,
                                     DBUS_TYPE_INVALID);
        });
        DBusMessageIter iter;
        DBusMessageIter variant;
        Number number{};
        // An error reply carries a plain string, so it is caught here and reported by name. The
        // zero returned then only keeps the test running.
        if (!dbus_message_iter_init(reply.get(), &iter) ||
            dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT) {
            ADD_FAILURE() << name << ": " << error_of(reply);
            return number;
        }
        dbus_message_iter_recurse(&iter, &variant);
        dbus_message_iter_get_basic(&variant, &number);
        return number;
    }

    // Properties.Set of CurrentValue with a variant of the given type.
    template <typename Number>
    Message set_value(const std::string& path, int type, const char* signature, Number number) {
        return answer(path, properties, "Set", [=](DBusMessage* call) {
            const char* iface = value;
            const char* name = "CurrentValue";
            DBusMessageIter iter;
            DBusMessageIter variant;
            dbus_message_iter_init_append(call, &iter);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &iface);
            dbus_message_iter_append_basic(&iter, DBUS_TYPE_STRING, &name);
            dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, signature, &variant);
            dbus_message_iter_append_basic(&variant, type, &number);
            dbus_message_iter_close_container(&iter, &variant);
        });
    }

    // Like bool_of, it reports a reply of another type and carries on, here with 0.
    std::int32_t int_reply(const Message& reply) {
        dbus_int32_t number = 0;
        EXPECT_TRUE(dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_INT32, &number,
                                          DBUS_TYPE_INVALID))
            << error_of(reply);
        return number;
    }

    // The sample's table with six cells in rows of four: the second row
    // holds two.
    void six_cells() {
        atspi::Window six = atspi::test::sample_window();
        atspi::test::node_of(six, 2).columns = 4;
        for (std::uint32_t id = 10; id < 14; ++id) {
            atspi::Node cell = atspi::test::node_of(six, 4);
            cell.id = id;
            // Clears the selected bit whatever node 4 has, so a copy can never add to the
            // selection.
            cell.states &= ~bus_state_selected;
            six.nodes.push_back(cell);
        }
        // The copy has the same surface number as the window put in by the constructor and takes
        // its place in the tree.
        tree.put(six);
    }
};

// The limits and the step are read as doubles, although the channel holds whole numbers, because
// that is the type these properties have on the bus.
TEST_F(AtspiValueAndTable, ASpinButtonIsAChannelFrom0To255) {
    EXPECT_EQ(property<double>(node + "6", value, "MinimumValue"), 0.0);
    EXPECT_EQ(property<double>(node + "6", value, "MaximumValue"), 255.0);
    EXPECT_EQ(property<double>(node + "6", value, "MinimumIncrement"), 1.0);
    EXPECT_EQ(property<double>(node + "6", value, "CurrentValue"), 255.0);
    // Digits being typed are no value yet.
    atspi::Window typing = atspi::test::sample_window();
    // The text changes but the value stays at 255, as it would between two key presses, and
    // CurrentValue has to follow the value.
    atspi::test::node_of(typing, 6).text = "2";
    tree.put(typing);
    EXPECT_EQ(property<double>(node + "6", value, "CurrentValue"), 255.0);
    // Now the value changes while the text is still "2", which shows from the other side that the
    // text is not what is read.
    atspi::test::node_of(typing, 6).value = 12;
    tree.put(typing);
    EXPECT_EQ(property<double>(node + "6", value, "CurrentValue"), 12.0);
}

// A value is typed into the field as the nearest channel value; what is no
// number, or set on an object with no value, is refused and asks nothing.
TEST_F(AtspiValueAndTable, AValueIsTypedClampedAndRounded) {
    const double inf = std::numeric_limits<double>::infinity();
    // Halves round up, so 12.5 gives "13", and -0.4 gives "0" without a sign. 1e300 fits no
    // integer type, so the clamp has to come before the conversion, which would otherwise be
    // undefined. Infinity is refused rather than clamped, unlike a number that is merely huge.
    const std::pair<double, const char*> cases[] = {
        {12.0, "12"},    {12.5, "13"},   {254.6, "255"}, {300.0, "255"},          {-0.4, "0"},
        {-7.0, "0"},     {1e300, "255"}, {-1e300, "0"},  {std::nan(""), nullptr}, {inf, nullptr},
        {-inf, nullptr},
    };
    std::vector<Request> expected;
    for (const auto& [number, typed] : cases) {
        const Message reply = set_value(node + "6", DBUS_TYPE_DOUBLE, "d", number);
        // Set has no result to inspect, so success is judged by the message type and by the
        // request it leaves behind.
        EXPECT_EQ(dbus_message_get_type(reply.get()),
                  typed ? DBUS_MESSAGE_TYPE_METHOD_RETURN : DBUS_MESSAGE_TYPE_ERROR)
            << number;
        if (typed) {
            expected.push_back({9, 6, bus_request_set_text, typed});
        } else {
            EXPECT_EQ(error_of(reply), DBUS_ERROR_INVALID_ARGS) << number;
        }
    }
    // 12 would be a fine value, so it is the int32 variant that is refused. The type is given
    // explicitly to make sure that number is as wide as DBUS_TYPE_INT32 says.
    EXPECT_EQ(error_of(set_value<std::int32_t>(node + "6", DBUS_TYPE_INT32, "i", 12)),
              DBUS_ERROR_INVALID_ARGS);
    // Node 8 and the window have no value, and setting one there is reported as read-only rather
    // than as an unknown interface.
    EXPECT_EQ(error_of(set_value(node + "8", DBUS_TYPE_DOUBLE, "d", 12.0)),
              DBUS_ERROR_PROPERTY_READ_ONLY);
    EXPECT_EQ(error_of(set_value(window, DBUS_TYPE_DOUBLE, "d", 12.0)),
              DBUS_ERROR_PROPERTY_READ_ONLY);
    // Checked before the program is filled, so that a stray request from the refused calls shows
    // up here.
    EXPECT_EQ(requests, expected);
    // A program with too many requests waiting takes no more.
    program.full = true;
    EXPECT_EQ(error_of(set_value(node + "6", DBUS_TYPE_DOUBLE, "d", 20.0)),
              DBUS_ERROR_LIMITS_EXCEEDED);
    EXPECT_EQ(requests, expected);
}

TEST_F(AtspiValueAndTable, InterfacesAndTheirPropertiesAreListed) {
    const auto interfaces = [&](const std::string& path) {
        const Message reply = answer(path, accessible, "GetInterfaces");
        char** names = nullptr;
        int count = 0;
        EXPECT_TRUE(dbus_message_get_args(reply.get(), nullptr, DBUS_TYPE_ARRAY, DBUS_TYPE_STRING,
                                          &names, &count, DBUS_TYPE_INVALID));
        // The names are copied first, since libdbus allocated the array for the caller and the
        // next line frees it along with its strings.
        std::vector<std::string> listed(names, names + count);
        dbus_free_string_array(names);
        return listed;
    };
    const auto has = [](const std::vector<std::string>& listed, const char* name) {
        return std::find(listed.begin(), listed.end(), name) != listed.end();
    };
    // The list has to depend on the object: the field has a value, the container is a table and
    // its child is a cell, while the button has no value and the field is no cell.
    EXPECT_TRUE(has(interfaces(node + "6"), value));
    EXPECT_TRUE(has(interfaces(node + "2"), table));
    EXPECT_TRUE(has(interfaces(node + "3"), "org.a11y.atspi.TableCell"));
    EXPECT_FALSE(has(interfaces(node + "8"), value));
    EXPECT_FALSE(has(interfaces(node + "6"), "org.a11y.atspi.TableCell"));

    // The reply is kept in a variable because the text read from it below points into the message
    // and is gone once that is released.
    const Message xml = answer(node + "6", "org.freedesktop.DBus.Introspectable", "Introspect");
    const char* text = "";
    ASSERT_TRUE(
        dbus_message_get_args(xml.get(), nullptr, DBUS_TYPE_STRING, &text, DBUS_TYPE_INVALID));
    // The search covers the line break and the indentation, so it also checks that MinimumValue
    // comes first inside the Value interface and not under another one.
    EXPECT_NE(std::string(text).find("<interface name=\"org.a11y.atspi.Value\">\n"
                                     "    <property name=\"MinimumValue\" type=\"d\" "
                                     "access=\"read\"/>"),
              std::string::npos)
        << text;
    // CurrentValue can be written, unlike MinimumValue above, and the listing has to say so for a
    // peer to know that Set may work.
    EXPECT_NE(
        std::string(text).find("<property name=\"CurrentValue\" type=\"d\" access=\"readwrite\"/>"),
        std::string::npos);
}

TEST_F(AtspiValueAndTable, TheTableAnswersRowsColumnsAndCells) {
    six_cells();
    // Six cells in rows of four need two rows: the count is rounded up, so the unfilled second row
    // is included.
    EXPECT_EQ(property<std::int32_t>(node + "2", table, "NRows"), 2);
    EXPECT_EQ(property<std::int32_t>(node + "2", table, "NColumns"), 4);
    // Makes one 'i' for each argument, so two numbers are sent as "ii" and a test can pass too few
    // on purpose.
    const auto at = [&](const char* method, std::vector<std::int64_t> args) {
        return answer(node + "2", table, method, numbers(std::string(args.size(), 'i'), args));
    };
    struct Cell {
        std::int64_t row, column;
        const char* path; // nullptr: no cell there
        std::int32_t index;
    };
    // A cell's index is row * 4 + column, so (1, 1) is 5, which is node 13. (1, 2) would be 6, in
    // the row but past the last cell. (0, 4) would give 4, the index of (1, 0), so the column
    // needs a check of its own. The huge rows would overflow when multiplied by 4.
    const Cell cells[] = {
        {0, 0, "9_3", 0},
        {0, 3, "9_11", 3},
        {1, 1, "9_13", 5},
        {1, 2, nullptr, -1},
        {2, 0, nullptr, -1},
        {0, 4, nullptr, -1},
        {-1, 0, nullptr, -1},
        {0, -1, nullptr, -1},
        {int_max, int_max, nullptr, -1},
        {int_min, int_min, nullptr, -1},
        {int_max, 0, nullptr, -1},
        {0, int_min, nullptr, -1},
    };
    for (const Cell& c : cells) {
        // Adds the row and column to any failure in this pass, which the three checks below would
        // otherwise not show.
        SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
        EXPECT_EQ(reference_of(at("GetAccessibleAt", {c.row, c.column})),
                  c.path ? ":1.7 /org/a11y/atspi/accessible/" + std::string(c.path)
                         : " /org/a11y/atspi/null");
        EXPECT_EQ(int_reply(at("GetIndexAt", {c.row, c.column})), c.index);
        // A cell covers one row, and a place without a cell covers none.
        EXPECT_EQ(int_reply(at("GetRowExtentAt", {c.row, c.column})), c.path ? 1 : 0);
    }
    // Node 3 at (0, 0) is selected in the sample and its neighbour is not. A place outside the
    // table answers false rather than an error.
    EXPECT_TRUE(bool_of(at("IsSelected", {0, 0})));
    EXPECT_FALSE(bool_of(at("IsSelected", {0, 1})));
    EXPECT_FALSE(bool_of(at("IsSelected", {int_max, int_min})));

    // The way back from index to place: 5 / 4 is row 1 and the remainder 1 is the column. Index 6
    // is just past the last cell, and there both numbers are -1.
    const std::pair<std::int64_t, std::pair<std::int32_t, std::int32_t>> indices[] = {
        {0, {0, 0}},   {3, {0, 3}},    {4, {1, 0}},         {5, {1, 1}},
        {6, {-1, -1}}, {-1, {-1, -1}}, {int_max, {-1, -1}}, {int_min, {-1, -1}},
    };
    for (const auto& [index, place] : indices) {
        EXPECT_EQ(int_reply(at("GetRowAtIndex", {index})), place.first) << index;
        EXPECT_EQ(int_reply(at("GetColumnAtIndex", {index})), place.second) << index;
        // The reply keeps its six values even for an index with no cell, so a peer can read it the
        // same way; just the shape is checked.
        const Message extents = at("GetRowColumnExtentsAtIndex", {index});
        EXPECT_EQ(dbus_message_get_signature(extents.get()), std::string("biiiib")) << index;
    }
    // Each cell knows where it is.
    const Message span = answer(node + "13", "org.a11y.atspi.TableCell", "GetRowColumnSpan");
    // Node 13 is in row 1 and column 1 and spans one of each, so all four numbers are 1. Starting
    // from zeros, a value that was not filled in would show.
    dbus_int32_t place[4] = {};
    ASSERT_TRUE(dbus_message_get_args(span.get(), nullptr, DBUS_TYPE_INT32, &place[0],
                                      DBUS_TYPE_INT32, &place[1], DBUS_TYPE_INT32, &place[2],
                                      DBUS_TYPE_INT32, &place[3], DBUS_TYPE_INVALID))
        << error_of(span);
    EXPECT_EQ(std::vector<dbus_int32_t>(place, place + 4), (std::vector<dbus_int32_t>{1, 1, 1, 1}));
    // The link back from the cell: its Table property names node 2, the object whose rows and
    // columns were asked about above.
    EXPECT_EQ(reference_of(answer(node + "13", properties, "Get",
                                  [](DBusMessage* call) {
                                      const char* iface = "org.a11y.atspi.TableCell";
                                      const char* name = "Table";
                                      dbus_message_append_args(call, DBUS_TYPE_STRING, &iface,
                                                               DBUS_TYPE_STRING, &name,
                                                               DBUS_TYPE_INVALID);
                                  })),
              ":1.7 /org/a11y/atspi/accessible/9_2");
    // Rows and columns are never selected, and asking selects nothing.
    EXPECT_FALSE(bool_of(at("AddRowSelection", {int_min})));
    EXPECT_FALSE(bool_of(at("IsColumnSelected", {int_max})));
    // The method needs a row and a column, so one number alone is an invalid call, unlike a pair
    // that points nowhere.
    EXPECT_EQ(error_of(at("GetAccessibleAt", {1})), DBUS_ERROR_INVALID_ARGS);
    EXPECT_TRUE(requests.empty());
}

} // namespace
