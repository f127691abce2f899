// SPDX-License-Identifier: MIT
#pragma once

// What a drag and drop or a selection brings, and how the bytes received for
// one of the types we take become it. Pure: no display needed.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Every transfer (a drop, a paste) is refused above this many bytes.
inline constexpr std::size_t max_transfer_bytes = 1024 * 1024;

// application/x-color: four 16-bit channels, 0xFFFF full.
struct ColourChannels {
    std::uint16_t red = 0;
    std::uint16_t green = 0;
    std::uint16_t blue = 0;
    std::uint16_t alpha = 0xFFFF;

    bool operator==(const ColourChannels&) const = default;
};

// What one transfer delivered. A text gives exactly one text (its lines
// joined with "\n", as drops always arrived), also when it lists file URIs
// (DropParts decides whether a dropped text names files); a URI list gives
// its local files.
struct TransferContent {
    std::vector<std::string> texts; // UTF-8 or the bytes as sent
    std::vector<std::string> files; // absolute local paths
    std::optional<ColourChannels> colour;

    bool empty() const { return texts.empty() && files.empty() && !colour; }
    bool operator==(const TransferContent&) const = default;
};

// The types we take, best first: the order a source's offer is ranked in.
enum class DropType {
    uri_list,    // text/uri-list
    x_color,     // application/x-color
    utf8_plain,  // text/plain;charset=utf-8
    utf8_string, // UTF8_STRING
    plain,       // text/plain (charset unknown: bytes kept as sent)
    string,      // STRING (ISO 8859-1, made UTF-8)
};
inline constexpr DropType all_drop_types[] = {DropType::uri_list,   DropType::x_color,
                                              DropType::utf8_plain, DropType::utf8_string,
                                              DropType::plain,      DropType::string};

// The X atom name of a type, e.g. "text/uri-list".
[[nodiscard]] std::string_view drop_type_name(DropType type);

// The best of the offered types, or nothing when none is one we take.
[[nodiscard]] std::optional<DropType> best_drop_type(std::span<const DropType> offered);

// How much of a text a drop or paste keeps: the window reads a colour from
// the start of its first line (hex text, or a colour's notation or name).
inline constexpr std::size_t kept_text_bytes = 256;

// The content of bytes received as `type`, taken as they arrive, keeping
// only what a drop can use, so that the rest of a large transfer need not be
// read at all (its size still decides whether it is refused):
// - a text: its non-blank lines joined with "\n", cut to its first
//   kept_text_bytes (never inside a UTF-8 sequence); but when every line is
//   a local file URI, only the first line, whole (DropParts makes it the
//   file it names);
// - a URI list: its first local file;
// - application/x-color: its colour.
// this_host is the machine's name: file URIs naming it (or "localhost", or
// no host) are local files. Empty content when the bytes hold nothing usable
// (a malformed colour, blank text, a URI list without local files).
class ContentCollector {
public:
    ContentCollector(DropType type, std::string this_host);

    // The next bytes, in order. False once no further byte can change the
    // content.
    bool add(std::string_view bytes);
    bool wants_more() const { return !settled_; }
    // The content, once every byte has been added (or no more was wanted).
    [[nodiscard]] TransferContent finish();

private:
    void take_lines(std::string_view bytes);
    bool text_is_settled_by_line();
    void end_line();
    void keep_in_text(std::string_view line);

    DropType type_;
    std::string this_host_;
    bool settled_ = false;
    std::string line_; // the current line, at most line_bound bytes of it
    bool line_overlong_ = false;
    bool skip_line_ = false;   // the rest of an overlong line, already taken
    std::size_t received_ = 0; // for a colour, whose size must be exact
    std::string text_;         // the kept text
    bool text_full_ = false;
    bool all_files_ = true;  // every complete line so far a local file URI
    std::string first_line_; // the first line, while it may name a file
    TransferContent content_;
};

// All of bytes through a ContentCollector.
[[nodiscard]] TransferContent content_from(DropType type, std::string_view bytes,
                                           std::string_view this_host);

// The colour in an application/x-color payload: exactly four 16-bit values
// in the receiving machine's byte order (X converts format-16 properties).
[[nodiscard]] std::optional<ColourChannels> parse_x_color(std::span<const std::uint8_t> bytes);
// The payload for a colour, as parse_x_color reads it.
[[nodiscard]] std::vector<std::uint8_t> x_color_bytes(ColourChannels colour);

// STRING is ISO 8859-1; we speak UTF-8.
[[nodiscard]] std::string latin1_to_utf8(std::string_view latin1);
// Characters beyond ISO 8859-1, and malformed UTF-8, become '?'.
[[nodiscard]] std::string utf8_to_latin1(std::string_view utf8);
