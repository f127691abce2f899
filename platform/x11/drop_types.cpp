// SPDX-License-Identifier: MIT
#include "platform/x11/drop_types.h"

#include "platform/support/uri_list.h"

#include <algorithm>
#include <cstring>

namespace {

// A text drop or paste: one text of its non-blank lines joined with "\n",
// nothing when it has none. Whether the text names files is DropParts' call.
TransferContent text_content(std::string_view text) {
    TransferContent content;
    const std::vector<std::string_view> lines = text_lines(text);
    // Returning here also keeps size() - 1 below from wrapping round on an empty list.
    if (lines.empty())
        return content;
    std::string joined;
    // One separator fewer than there are lines, plus the lines themselves: "a\r\n\r\nb\n" has the
    // lines "a" and "b", so 1 + 2 = 3 bytes for "a\nb".
    std::size_t size = lines.size() - 1;
    for (const std::string_view line : lines)
        size += line.size();
    joined.reserve(size);
    for (const std::string_view line : lines) {
        // Testing the result instead of an index works because no line is blank: after the first
        // one, joined is never empty.
        if (!joined.empty())
            joined += '\n';
        joined.append(line);
    }
    content.texts.push_back(std::move(joined));
    return content;
}

} // namespace

std::string_view drop_type_name(DropType type) {
    switch (type) {
    case DropType::uri_list:
        return "text/uri-list";
    case DropType::x_color:
        return "application/x-color";
    case DropType::utf8_plain:
        return "text/plain;charset=utf-8";
    case DropType::utf8_string:
        return "UTF8_STRING";
    case DropType::plain:
        return "text/plain";
    case DropType::string:
        return "STRING";
    }
    // Reached only by a value that is none of the enumerators.
    return "";
}

// The order of offered plays no part: plain before uri_list still gives uri_list. Reordering the
// enumerators would change which type wins.
std::optional<DropType> best_drop_type(std::span<const DropType> offered) {
    if (offered.empty())
        return std::nullopt;
    // The enumerators are in order of preference.
    return *std::min_element(offered.begin(), offered.end());
}

// Fills just one kind of content: files for a URI list, the colour for x_color, one text for the
// rest. Data that holds nothing usable gives empty content, not an error.
TransferContent content_from(DropType type, std::string_view bytes, std::string_view this_host) {
    TransferContent content;
    switch (type) {
    case DropType::uri_list:
        // GTK's clipboard sends the list with its C string terminator.
        while (!bytes.empty() && bytes.back() == '\0')
            bytes.remove_suffix(1);
        // An entry that gives no local path for this_host is skipped, and the others are still
        // taken.
        for (const std::string_view uri : uri_list_entries(bytes))
            if (std::optional<std::string> path = local_file_path(uri, this_host))
                content.files.push_back(std::move(*path));
        return content;
    case DropType::x_color:
        content.colour = parse_x_color(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
        return content;
    case DropType::string:
        // Converted before the lines are split, so a text in the result is UTF-8 whichever type it
        // came from.
        return text_content(latin1_to_utf8(bytes));
    case DropType::utf8_plain:
    case DropType::utf8_string:
    case DropType::plain:
        return text_content(bytes);
    }
    return content;
}

std::optional<ColourChannels> parse_x_color(std::span<const std::uint8_t> bytes) {
    std::uint16_t values[4];
    // Exactly four 16-bit channels, 8 bytes. A colour written as text, such as "#FFAA33" with 7
    // bytes, is turned away here.
    if (bytes.size() != sizeof values)
        return std::nullopt;
    // Copied because the bytes may not be aligned for 16-bit reads. The channels are in the host's
    // byte order, which x_color_bytes writes too.
    std::memcpy(values, bytes.data(), sizeof values);
    return ColourChannels{values[0], values[1], values[2], values[3]};
}

std::vector<std::uint8_t> x_color_bytes(ColourChannels colour) {
    const std::uint16_t values[4] = {colour.red, colour.green, colour.blue, colour.alpha};
    std::vector<std::uint8_t> bytes(sizeof values);
    std::memcpy(bytes.data(), values, sizeof values);
    return bytes;
}

std::string latin1_to_utf8(std::string_view latin1) {
    std::string utf8;
    utf8.reserve(latin1.size());
    for (const char c : latin1) {
        // char may be signed, and a negative value would pass the test for ASCII below.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // A Latin-1 byte is its own code point and needs at most two UTF-8 bytes: 0xE9 becomes
            // 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

// A well-formed character beyond 0xFF becomes one "?" whatever its length, while malformed input
// gives one "?" for each byte rejected. The result is never longer than the input, so the reserve
// is enough.
std::string utf8_to_latin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        // 0xC0 and 0xC1 could only start overlong forms, so they fall through to the "?" branch
        // along with stray continuation bytes and leads above 0xF4.
        if (lead >= 0xC2 && lead <= 0xDF)
            length = 2, code = lead & 0x1F;
        else if (lead >= 0xE0 && lead <= 0xEF)
            length = 3, code = lead & 0x0F;
        else if (lead >= 0xF0 && lead <= 0xF4)
            length = 4, code = lead & 0x07;
        else if (lead >= 0x80) {
            latin1 += '?';
            ++i;
            continue;
        }
        // Checked before any continuation byte is read, so a sequence cut short at the end does
        // not read past it.
        bool well_formed = i + length <= utf8.size();
        for (std::size_t k = 1; well_formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                well_formed = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!well_formed) {
            // Only the lead byte is skipped, so what follows is looked at afresh: 0xC3 followed by
            // "x" gives "?x".
            latin1 += '?';
            ++i;
            continue;
        }
        // 0xC3 0xA9 decodes to (3 << 6) | 0x29 = 0xE9, which fits in one byte.
        latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return latin1;
}
