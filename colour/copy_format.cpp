// SPDX-License-Identifier: MIT
#include "colour/copy_format.h"

#include "colour/colour_names.h"
#include "colour/colour_notation.h"
#include "colour/notation.h"
#include "platform/support/text.h"
#include "platform/support/utf8.h"

#include <array>
#include <cstdio>

namespace {

// Turns user-written templates such as "{r}, {g}, {b}" into text for a colour, and reads a list of
// such templates from lines of the form "label = template". One walker does the parsing both for
// the check and for the expansion, so they agree on what a template means. It accepts only the
// names in this table, and value_of then supplies the value. Reading a list reports bad lines by
// number and carries on with the next.
constexpr std::array<std::string_view, 19> placeholders = {
    "hex", "HEX", "r", "g", "b",   "r%",  "g%",    "b%",  "rf",   "gf",
    "bf",  "h",   "s", "l", "hsl", "hsv", "oklch", "rgb", "name",
};

bool known(std::string_view name) {
    for (const std::string_view p : placeholders)
        if (p == name)
            return true;
    return false;
}

// A tab may stand in a template; no other control character may.
bool has_control_character(std::string_view text) {
    for (const char ch : text) {
        // Without the cast, bytes of UTF-8 characters would be negative where char is signed and
        // pass for control characters.
        const auto byte = static_cast<unsigned char>(ch);
        if ((byte < 0x20 && ch != '\t') || byte == 0x7f)
            return true;
    }
    return false;
}

// The three numbers of "hsl(30, 100%, 33.3%)".
std::array<std::string, 3> hsl_numbers(rgb_color c) {
    // Taken from the finished text, so {h}, {s} and {l} show the same digits as {hsl}. The example
    // gives "30", "100" and "33.3".
    const std::string text = hsl_text(c);
    std::array<std::string, 3> numbers;
    std::size_t part = 0;
    for (std::size_t i = text.find('(') + 1; i < text.size() && part < 3; ++i) {
        const char ch = text[i];
        if (ch == ',' || ch == ')')
            ++part;
        else if (ch != ' ' && ch != '%')
            numbers[part] += ch;
    }
    return numbers;
}

std::string value_of(std::string_view name, rgb_color c) {
    const std::uint8_t parts[3] = {c.red, c.green, c.blue};
    // Index of the component by first letter: r 0, g 1, b 2. Other letters give npos, so parts may
    // be indexed only once the name is known to be a component's.
    const std::size_t which = name.empty() ? 0 : std::string_view("rgb").find(name[0]);
    if (name == "hex" || name == "HEX") {
        std::string hex = get_colhexdata(c);
        if (name == "hex")
            for (char& ch : hex)
                ch = static_cast<char>(ch >= 'A' && ch <= 'F' ? ch - 'A' + 'a' : ch);
        return hex;
    }
    // The npos test lets h, s and l, also one letter long, pass on to their own branch.
    if (name.size() == 1 && which != std::string_view::npos)
        return std::to_string(parts[which]);
    // For 85 this is 33.3, and the "f" form below gives 0.333.
    if (name.size() == 2 && name[1] == '%')
        return rounded_number_text(parts[which] * 100.0 / 255.0, 1);
    if (name.size() == 2 && name[1] == 'f')
        return rounded_number_text(parts[which] / 255.0, 3);
    if (name == "h" || name == "s" || name == "l")
        return hsl_numbers(c)[name == "h" ? 0 : name == "s" ? 1 : 2];
    if (name == "hsl")
        return hsl_text(c);
    if (name == "hsv")
        return hsv_text(c);
    if (name == "oklch")
        return oklch_text(c);
    if (name == "rgb")
        return rgb_function_text(c);
    // Whatever no branch above took ends here, as "name" does. A new placeholder without a branch
    // of its own would show the colour's name.
    bool exact = false;
    return nearest_cwn(c, &exact);
}

// Walks pattern: literal text to `text`, each placeholder to `placeholder`.
// Why it stops early, empty when it reached the end.
template <typename Text, typename Placeholder>
std::string walk(std::string_view pattern, Text text, Placeholder placeholder) {
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char ch = pattern[i];
        // Doubled braces must be handled before single ones: "{{r}}" is the literal text "{r}",
        // not a placeholder in braces.
        const bool doubled = i + 1 < pattern.size() && pattern[i + 1] == ch;
        if ((ch == '{' || ch == '}') && doubled) {
            text(ch);
            ++i;
            continue;
        }
        if (ch == '}')
            return "a '}' stands alone (write }} for a brace)";
        if (ch != '{') {
            text(ch);
            continue;
        }
        const std::size_t close = pattern.find('}', i + 1);
        const std::size_t open = pattern.find('{', i + 1);
        // In "{r {g}" the next '{' comes before the '}', so the first brace is reported as open
        // instead of "r {g" as an unknown name.
        if (close == std::string_view::npos || open < close)
            return "a '{' is not closed (write {{ for a brace)";
        const std::string_view name = pattern.substr(i + 1, close - i - 1);
        if (!known(name))
            return "{" + std::string(name) + "} is no placeholder";
        placeholder(name);
        // The loop's own step then moves past the closing brace.
        i = close;
    }
    return {};
}

bool well_formed_utf8(std::string_view text) {
    while (!text.empty()) {
        // A length of 0 marks a malformed start; stopping there also keeps the loop from running
        // without progress.
        const std::size_t length = utf8_character_length(text);
        if (length == 0)
            return false;
        text.remove_prefix(length);
    }
    return true;
}

} // namespace

// A dry run of the walk with callbacks that do nothing; an empty result means the template can be
// expanded.
std::string copy_format_fault(std::string_view pattern) {
    return walk(
        pattern, [](char) {}, [](std::string_view) {});
}

// The walk's message is dropped, so a faulty template yields the text up to the fault. Check with
// copy_format_fault first, as read_copy_formats does.
std::string expand_copy_format(std::string_view pattern, rgb_color c) {
    std::string out;
    walk(
        pattern, [&](char ch) { out += ch; },
        [&](std::string_view name) { out += value_of(name, c); });
    return out;
}

CopyFormats read_copy_formats(std::string_view text) {
    CopyFormats read;
    std::size_t line_number = 0;
    while (!text.empty()) {
        std::string_view line = next_line(&text);
        // Counted before any line is skipped, so the numbers in errors match the text, blank and
        // comment lines included.
        ++line_number;
        const auto fail = [&](std::string why) {
            read.errors.push_back({line_number, std::move(why)});
        };
        if (line.size() > longest_copy_format_line) {
            fail("longer than " + std::to_string(longest_copy_format_line) + " bytes");
            continue;
        }
        line = trimmed(line, line_blanks);
        // Comes before the UTF-8 and control character checks, so comments may hold any bytes. It
        // also means that a label cannot begin with '#'.
        if (line.empty() || line.front() == '#')
            continue;
        if (!well_formed_utf8(line)) {
            fail("not UTF-8 text");
            continue;
        }
        if (has_control_character(line)) {
            fail("holds a control character");
            continue;
        }
        // The first '=' divides the line; later ones belong to the template, so "css =
        // color={hex}" works.
        const std::size_t equals = line.find('=');
        if (equals == std::string_view::npos) {
            fail("no '=' between a label and a template");
            continue;
        }
        const std::string_view label = trimmed(line.substr(0, equals), line_blanks);
        const std::string_view pattern = trimmed(line.substr(equals + 1), line_blanks);
        if (label.empty()) {
            fail("no label before the '='");
            continue;
        }
        if (pattern.empty()) {
            fail("no template after the '='");
            continue;
        }
        if (std::string why = copy_format_fault(pattern); !why.empty()) {
            fail(std::move(why));
            continue;
        }
        // Reached only by a line that is otherwise good, so comments or bad lines after the last
        // allowed format do not raise this error. The break leaves later lines unread, and their
        // faults unreported.
        if (read.formats.size() == most_copy_formats) {
            fail("more than " + std::to_string(most_copy_formats) +
                 " formats: the rest are left out");
            break;
        }
        read.formats.push_back({std::string(label), std::string(pattern)});
    }
    return read;
}
