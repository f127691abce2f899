// SPDX-License-Identifier: MIT
// org.a11y.atspi.Text (read-only: our texts have no caret or selection a
// screen reader could move) and org.a11y.atspi.EditableText (the spin
// buttons: every edit becomes the field's whole new text).
#include "platform/bus/atspi/atspi_handlers.h"
#include "platform/bus/atspi/atspi_message.h"
#include "platform/bus/atspi/atspi_text.h"

#include <algorithm>
#include <cstring>

namespace atspi {

namespace {

// Sends the text of the range, then its start and end in characters. An empty range still gets a
// full reply, with an empty string.
DBusMessage* reply_range(DBusMessage* call, const std::string& text, TextRange range) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) {
        return nullptr;
    }
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    append_string(&iter, characters(text, range.start, range.end));
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, range.start);
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, range.end);
    return reply;
}

// The order is fixed: the attribute map first, then the start and end of the run it holds for.
DBusMessage* reply_attributes(DBusMessage* call, std::int32_t start, std::int32_t end) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (!reply) {
        return nullptr;
    }
    DBusMessageIter iter;
    dbus_message_iter_init_append(reply, &iter);
    append_empty_string_map(&iter);
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, start);
    append_basic<dbus_int32_t>(&iter, DBUS_TYPE_INT32, end);
    return reply;
}

// The box is a copy, so libdbus can be given the addresses of its fields.
DBusMessage* reply_box(DBusMessage* call, Extents box) {
    DBusMessage* reply = dbus_message_new_method_return(call);
    if (reply) {
        dbus_message_append_args(reply, DBUS_TYPE_INT32, &box.x, DBUS_TYPE_INT32, &box.y,
                                 DBUS_TYPE_INT32, &box.width, DBUS_TYPE_INT32, &box.height,
                                 DBUS_TYPE_INVALID);
    }
    return reply;
}

// Characters are taken as equally wide across the node: we do not know the
// glyphs' own widths here, and a reader only needs roughly where they are.
Extents character_box(const Target& target, std::int32_t count, std::int32_t start,
                      std::int32_t end) {
    const Extents& node = target.facts.extents;
    // An empty text gets a box without width at the node's left edge, which also keeps the
    // divisions below from dividing by zero.
    if (count <= 0) {
        return {node.x, node.y, 0, node.height};
    }
    // Both edges are measured from the node's left side and the width is their difference, so
    // neighbouring characters meet without gaps. Three characters over a width of 100 have edges
    // at 0, 33, 66 and 100, and so widths of 33, 33 and 34. The product is taken in 64 bits and
    // before the division, to keep it from overflowing or rounding early.
    const std::int64_t x0 = node.x + std::int64_t{node.width} * start / count;
    const std::int64_t x1 = node.x + std::int64_t{node.width} * end / count;
    return {clamped_to_int32(x0), node.y, clamped_to_int32(x1 - x0), node.height};
}

// Type 1 makes the box relative to the window's top left corner. With another type, or when the
// target has no window, the box comes back as it was.
Extents in_coords(const Target& target, Extents box, std::uint32_t coord_type) {
    if (coord_type == 1 && target.facts.window) {
        box.x = clamped_to_int32(std::int64_t{box.x} - target.facts.window->extents.x);
        box.y = clamped_to_int32(std::int64_t{box.y} - target.facts.window->extents.y);
    }
    return box;
}

// Serves methods whose second number differs in meaning: a boundary, a granularity or a coordinate
// type. The value itself is not checked here.
bool offset_and_type(DBusMessage* call, std::int32_t& offset, std::uint32_t& type) {
    return has_signature(call, "iu") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &offset, DBUS_TYPE_UINT32, &type,
                                 DBUS_TYPE_INVALID);
}

bool two_ints(DBusMessage* call, std::int32_t& first, std::int32_t& second) {
    return has_signature(call, "ii") &&
           dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &first, DBUS_TYPE_INT32, &second,
                                 DBUS_TYPE_INVALID);
}

// The field's new text as the user could type it, handed to the program:
// false when the field cannot take it.
DBusMessage* request_text(const Served& served, const Target& target, DBusMessage* call,
                          std::string_view text) {
    // field_value both checks and rewrites the text, so the program is handed "255" for "999" and
    // is not asked at all when the text is no number.
    const std::optional<std::string> value = field_value(text);
    if (!value) {
        return reply_bool(call, false);
    }
    // `value` owns the string behind c_str(), so it has to stay alive until the request has
    // returned.
    return reply_requested(call, served.host.request(served.host.context, target.id.surface,
                                                     target.id.node, bus_request_set_text,
                                                     value->c_str()));
}

// A text from a peer no longer than a field could take, measured without
// reading past that: a long one costs no more than a short one.
bool short_enough(const char* text) {
    // Counts bytes, and looks at one more than the limit: 32 bytes pass, and a 33rd is enough to
    // refuse the text.
    return strnlen(text, longest_field_text + 1) <= longest_field_text;
}

} // namespace

// Each method reads its own arguments and answers from the node's text; an unknown name gives
// null. The target must have a node with a text, as `value()` throws when there is none.
DBusMessage* handle_text(const Served&, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const std::string& text = target.facts.node->text.value();
    const std::int32_t count = character_count(text);
    if (method == "GetText") {
        std::int32_t start = 0;
        std::int32_t end = 0;
        if (!two_ints(call, start, end)) {
            return error_invalid_args(call, "GetText takes a start and an end (ii)");
        }
        // The range goes through unchecked because `characters` clamps it; an end of -1 asks for
        // everything from `start` on.
        return reply_string(call, characters(text, start, end));
    }
    if (method == "GetCharacterAtOffset") {
        std::int32_t offset = 0;
        if (!has_signature(call, "i") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &offset, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "takes an offset (i)");
        }
        return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, character_at(text, offset));
    }
    if (method == "GetTextAtOffset" || method == "GetTextBeforeOffset" ||
        method == "GetTextAfterOffset" || method == "GetStringAtOffset") {
        std::int32_t offset = 0;
        std::uint32_t type = 0;
        if (!offset_and_type(call, offset, type)) {
            return error_invalid_args(call, "takes an offset and a boundary (iu)");
        }
        // Only this method's second number is a granularity; for the other three it is a boundary,
        // so they must not share a lookup.
        if (method == "GetStringAtOffset") {
            return reply_range(call, text, range_of_granularity(text, offset, type));
        }
        if (method == "GetTextBeforeOffset") {
            return reply_range(call, text, range_before(text, offset, type));
        }
        if (method == "GetTextAfterOffset") {
            return reply_range(call, text, range_after(text, offset, type));
        }
        return reply_range(call, text, range_at(text, offset, type));
    }
    if (method == "GetNSelections") {
        return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, 0);
    }
    if (method == "GetSelection") {
        return error_invalid_args(call, "the text has no selection");
    }
    // Refused without reading the arguments, since the answer does not depend on them.
    if (method == "SetCaretOffset" || method == "AddSelection" || method == "RemoveSelection" ||
        method == "SetSelection" || method == "ScrollSubstringTo" ||
        method == "ScrollSubstringToPoint") {
        return reply_bool(call, false);
    }
    // The single run covers the whole text, so the offset asked about makes no difference and is
    // not read.
    if (method == "GetAttributes" || method == "GetAttributeRun") {
        return reply_attributes(call, 0, count); // one run, no attributes
    }
    if (method == "GetDefaultAttributes" || method == "GetDefaultAttributeSet") {
        return reply_empty_string_map(call);
    }
    if (method == "GetAttributeValue") {
        return reply_string(call, "");
    }
    if (method == "GetCharacterExtents") {
        std::int32_t offset = 0;
        std::uint32_t coord_type = 0;
        if (!offset_and_type(call, offset, coord_type)) {
            return error_invalid_args(call, "takes an offset and a coordinate type (iu)");
        }
        // An offset before the text gives the first character's box. One at or past the end gives
        // a box without width at the node's right edge, because `at + 1` is held to `count`.
        const std::int32_t at = std::clamp(offset, 0, count);
        return reply_box(call, in_coords(target,
                                         character_box(target, count, at, std::min(at + 1, count)),
                                         coord_type));
    }
    if (method == "GetRangeExtents") {
        std::int32_t start = 0;
        std::int32_t end = 0;
        std::uint32_t coord_type = 0;
        if (!has_signature(call, "iiu") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &start, DBUS_TYPE_INT32, &end,
                                   DBUS_TYPE_UINT32, &coord_type, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "takes a range and a coordinate type (iiu)");
        }
        // The start is clamped first because it is then the lower bound for the end. In a text of
        // 5, the range 4 to 2 becomes 4 to 4, a box without width. It also keeps std::clamp's
        // lower bound from passing its upper one.
        start = std::clamp(start, 0, count);
        end = std::clamp(end, start, count);
        return reply_box(call,
                         in_coords(target, character_box(target, count, start, end), coord_type));
    }
    if (method == "GetOffsetAtPoint") {
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::uint32_t coord_type = 0;
        if (!has_signature(call, "iiu") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &x, DBUS_TYPE_INT32, &y,
                                   DBUS_TYPE_UINT32, &coord_type, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "takes a point and a coordinate type (iiu)");
        }
        // The node's box is brought into the coordinates of the peer's point, so that the two can
        // be compared and subtracted.
        const Extents node = in_coords(target, target.facts.extents, coord_type);
        if (!node.contains(x, y) || count == 0) {
            return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, -1);
        }
        // Turns character_box around: with the node at x 10, 100 wide and 4 characters long, the
        // point x 60 gives 50 * 4 / 100 = 2. The width is held to at least 1 to avoid a division
        // by zero.
        const auto offset =
            static_cast<std::int32_t>((std::int64_t{x} - node.x) * count / std::max(node.width, 1));
        return reply_with<dbus_int32_t>(call, DBUS_TYPE_INT32, offset);
    }
    if (method == "GetBoundedRanges") {
        DBusMessage* reply = dbus_message_new_method_return(call);
        if (reply) {
            DBusMessageIter iter;
            DBusMessageIter array;
            dbus_message_iter_init_append(reply, &iter);
            // The array is opened and closed with nothing in it, which makes a valid empty list;
            // the reply would be incomplete if it were left open.
            dbus_message_iter_open_container(&iter, DBUS_TYPE_ARRAY, "(iisv)", &array);
            dbus_message_iter_close_container(&iter, &array);
        }
        return reply;
    }
    return nullptr;
}

// SetTextContents, InsertText and DeleteText each work out the whole new text and pass it to
// request_text, which decides whether the field can take it. Nothing is changed here: `text` stays
// as the snapshot has it. The target must have a node with a text, as in handle_text.
DBusMessage* handle_editable_text(const Served& served, const Target& target, DBusMessage* call) {
    const std::string_view method = dbus_message_get_member(call);
    const std::string& text = target.facts.node->text.value();
    if (method == "SetTextContents") {
        // libdbus points this into the message, so it is not freed here and holds only as long as
        // `call` does.
        const char* contents = nullptr;
        if (!has_signature(call, "s") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_STRING, &contents, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "SetTextContents takes the new text (s)");
        }
        // Measured before the text becomes a string_view, which would walk all of it to find its
        // length.
        if (!short_enough(contents)) {
            return reply_bool(call, false);
        }
        return request_text(served, target, call, contents);
    }
    if (method == "InsertText") {
        std::int32_t position = 0;
        const char* inserted = nullptr;
        std::int32_t length = 0;
        if (!has_signature(call, "isi") ||
            !dbus_message_get_args(call, nullptr, DBUS_TYPE_INT32, &position, DBUS_TYPE_STRING,
                                   &inserted, DBUS_TYPE_INT32, &length, DBUS_TYPE_INVALID)) {
            return error_invalid_args(call, "InsertText takes a position, text and length (isi)");
        }
        // The limit applies to the whole text sent, even if `length` would keep only a few
        // characters of it.
        if (!short_enough(inserted)) {
            return reply_bool(call, false);
        }
        // The length counts characters of the given text; the rest is dropped.
        const std::string part = characters(inserted, 0, length < 0 ? -1 : length);
        // The result is judged, not the piece put in: "5" at position 2 of "12" asks for "125",
        // while "9" at the front of "255" makes four digits and is answered false.
        return request_text(served, target, call, with_inserted(text, position, part));
    }
    if (method == "DeleteText") {
        std::int32_t start = 0;
        std::int32_t end = 0;
        if (!two_ints(call, start, end)) {
            return error_invalid_args(call, "DeleteText takes a start and an end (ii)");
        }
        // Deleting the middle of "255" asks for "25". Deleting all of it leaves an empty text,
        // which field_value does not accept, so the answer is false and no request is made.
        return request_text(served, target, call, with_deleted(text, start, end));
    }
    if (method == "CopyText") {
        return dbus_message_new_method_return(call);
    }
    if (method == "CutText" || method == "PasteText") {
        return reply_bool(call, false); // the clipboard is the program's, not ours
    }
    return nullptr;
}

} // namespace atspi
