// SPDX-License-Identifier: MIT
#include "platform/x11/selection/drop_types.h"

#include "platform/support/uri_list.h"

#include <algorithm>
#include <cstring>

namespace {

// A longer line is no usable file URI: even the longest path, every byte
// escaped, is shorter.
constexpr std::size_t line_bound = 16 * 1024;
// STRING is made UTF-8 a piece at a time, so that a transfer that has given
// what it can is not converted to its end.
constexpr std::size_t latin1_piece = 4096;

// At most `room` bytes of text, never ending inside a UTF-8 sequence.
std::size_t cut_at(std::string_view text, std::size_t room) {
    if (text.size() <= room)
        return text.size();
    // The text is longer than room, so text[room] exists; while it is a continuation byte, a cut
    // there would split a character. With 255 letters before a two-byte "é" and a room of 256,
    // text[256] is the second byte, so the cut moves back to 255.
    std::size_t cut = room;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return cut;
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
    return "";
}

std::optional<DropType> best_drop_type(std::span<const DropType> offered) {
    if (offered.empty())
        return std::nullopt;
    // The enumerators are in order of preference.
    return *std::min_element(offered.begin(), offered.end());
}

ContentCollector::ContentCollector(DropType type, std::string this_host)
    : type_(type), this_host_(std::move(this_host)) {}

bool ContentCollector::add(std::string_view bytes) {
    if (settled_)
        return false;
    received_ += bytes.size();
    if (type_ == DropType::x_color) {
        // Exactly eight bytes make a colour: more settle it as none.
        if (line_.size() < 9)
            line_.append(bytes.substr(0, 9 - line_.size()));
        // At exactly eight bytes more is still wanted, since a ninth would make the colour
        // invalid; finish() therefore checks received_.
        settled_ = received_ > 8;
        return !settled_;
    }
    if (type_ == DropType::string) {
        while (!bytes.empty() && !settled_) {
            const std::string_view piece = bytes.substr(0, latin1_piece);
            // Each ISO 8859-1 byte converts on its own, so a piece can end anywhere; 4096 bytes
            // become at most 8192 of UTF-8.
            bytes.remove_prefix(piece.size());
            take_lines(latin1_to_utf8(piece));
        }
        return !settled_;
    }
    take_lines(bytes);
    return !settled_;
}

// Gathers the current line in line_, across calls, until end_line() takes it: at its '\n', at
// line_bound, or early through text_is_settled_by_line(). In the last two cases skip_line_ drops
// the rest of the line up to its '\n'.
void ContentCollector::take_lines(std::string_view bytes) {
    while (!bytes.empty() && !settled_) {
        const std::size_t end = bytes.find('\n');
        const std::string_view part = bytes.substr(0, end);
        if (!skip_line_) {
            // Cannot wrap, as line_ never grows past line_bound. A line of exactly that length is
            // still whole; one byte more makes it overlong.
            const std::size_t room = line_bound - line_.size();
            line_.append(part.substr(0, room));
            if (part.size() > room) {
                // Long enough to be known for what it is: the rest of it
                // need not be looked at.
                line_overlong_ = true;
                end_line();
                skip_line_ = true;
            }
        }
        if (end == std::string_view::npos) {
            if (!skip_line_ && text_is_settled_by_line())
                skip_line_ = true;
            return;
        }
        if (!skip_line_)
            end_line();
        skip_line_ = false;
        bytes.remove_prefix(end + 1);
    }
}

// A text whose current, unfinished line already fills what is kept, and that
// cannot be a file list, needs no more of it.
bool ContentCollector::text_is_settled_by_line() {
    // A final '\r' may be half of a line end, which end_line() has to strip, so the decision waits
    // for the next byte.
    if (type_ == DropType::uri_list || line_.empty() || line_.back() == '\r')
        return false;
    constexpr std::string_view scheme = "file:";
    bool could_name_file = all_files_;
    // Compares as much of the scheme as has arrived, ignoring case: "FI" may still become a file
    // URI, "#F" may not.
    for (std::size_t i = 0; could_name_file && i < std::min(scheme.size(), line_.size()); ++i)
        could_name_file = (line_[i] | 0x20) == scheme[i];
    // Counts the newline that keep_in_text() puts before the line. With 250 bytes kept, used is
    // 251 and room 5, so the line settles at its sixth byte; at five, a continuation byte could
    // still follow and move the cut back.
    const std::size_t used = text_.size() + (text_.empty() ? 0 : 1);
    const std::size_t room = used < kept_text_bytes ? kept_text_bytes - used : 0;
    if (could_name_file || line_.size() <= room)
        return false;
    line_overlong_ = true; // taken as it stands: no file URI, and cut anyway
    end_line();
    return true;
}

void ContentCollector::end_line() {
    std::string_view line = line_;
    // In an overlong line more text follows a last '\r', so it is content there.
    if (!line_overlong_ && !line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    if (type_ == DropType::uri_list) {
        // GTK's clipboard sends the list with its C string terminator.
        while (!line.empty() && line.back() == '\0')
            line.remove_suffix(1);
        if (!line_overlong_)
            for (const std::string_view uri : uri_list_entries(line))
                if (std::optional<std::string> path = local_file_path(uri, this_host_)) {
                    content_.files.push_back(std::move(*path));
                    // Ends the loop in take_lines(), so later lines add no files.
                    settled_ = true;
                }
    } else if (!line.empty()) {
        if (all_files_) {
            if (line_overlong_ || !local_file_path(line, this_host_))
                all_files_ = false;
            else if (first_line_.empty())
                first_line_ = line;
        }
        // Kept even while every line names a file, because a later line that does not makes
        // finish() return text_ instead of first_line_. For the same reason a full text alone does
        // not settle the content.
        keep_in_text(line);
        settled_ = !all_files_ && text_full_;
    }
    line_.clear();
    line_overlong_ = false;
}

void ContentCollector::keep_in_text(std::string_view line) {
    if (text_full_)
        return;
    // Reaching kept_text_bytes sets text_full_, so room is at least 1 here and giving one byte to
    // the newline cannot wrap.
    std::size_t room = kept_text_bytes - text_.size();
    if (!text_.empty()) {
        text_ += '\n';
        --room;
    }
    const std::size_t cut = cut_at(line, room);
    text_.append(line.substr(0, cut));
    if (cut < line.size() || text_.size() == kept_text_bytes) {
        text_full_ = true;
        // The newline is last only when nothing of the line fitted: 32 lines of 7 bytes make 224 +
        // 31 = 255, a further newline makes 256, and it is taken off again.
        if (!text_.empty() && text_.back() == '\n')
            text_.pop_back();
    }
}

// Moves the result out of the members, so a collector is spent afterwards.
TransferContent ContentCollector::finish() {
    if (type_ == DropType::x_color) {
        if (received_ == 8)
            content_.colour = parse_x_color(
                std::span(reinterpret_cast<const std::uint8_t*>(line_.data()), line_.size()));
        return std::move(content_);
    }
    // The last line may lack its '\n' and still wait in line_; a line being skipped was taken
    // already.
    if (!settled_ && !skip_line_ && !line_.empty())
        end_line();
    if (type_ != DropType::uri_list) {
        // all_files_ is also true when no line was seen, hence the check of first_line_.
        if (all_files_ && !first_line_.empty())
            content_.texts.push_back(std::move(first_line_));
        else if (!text_.empty())
            content_.texts.push_back(std::move(text_));
    }
    return std::move(content_);
}

TransferContent content_from(DropType type, std::string_view bytes, std::string_view this_host) {
    ContentCollector collector(type, std::string(this_host));
    collector.add(bytes);
    return collector.finish();
}

std::optional<ColourChannels> parse_x_color(std::span<const std::uint8_t> bytes) {
    std::uint16_t values[4];
    if (bytes.size() != sizeof values)
        return std::nullopt;
    // Copied rather than cast, since the bytes need not be aligned for 16-bit values.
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
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            utf8 += c;
        } else {
            // For 0xE9 this gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
            utf8 += static_cast<char>(0xC0 | (byte >> 6));
            utf8 += static_cast<char>(0x80 | (byte & 0x3F));
        }
    }
    return utf8;
}

std::string utf8_to_latin1(std::string_view utf8) {
    std::string latin1;
    latin1.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        std::size_t length = 1;
        std::uint32_t code = lead;
        // 0xC0 and 0xC1 could only start overlong forms of ASCII, so they end up with the stray
        // continuation bytes below.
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
        bool well_formed = i + length <= utf8.size();
        for (std::size_t k = 1; well_formed && k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80)
                well_formed = false;
            else
                code = (code << 6) | (next & 0x3F);
        }
        if (!well_formed) {
            latin1 += '?';
            ++i;
            continue;
        }
        // 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9, one byte; the euro sign gives 0x20AC, so one '?'
        // stands for its three bytes.
        latin1 += code <= 0xFF ? static_cast<char>(code) : '?';
        i += length;
    }
    return latin1;
}
