// SPDX-License-Identifier: MIT
#include "platform/interface/text_lines.h"

#include "platform/support/utf8.h"

#include <algorithm>

namespace {

// A break is allowed after these.
bool breaks_after(char c) {
    // The break character stays at the end of its piece: "usr/lib" splits into "usr/" and "lib".
    return c == ' ' || c == '/' || c == '-';
}

} // namespace

std::vector<std::string> wrap_text(const std::string& text, float width,
                                   const std::function<float(const std::string&)>& measure) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        // Without a further line end find() returns npos, the largest size, so min() turns it into
        // the end of the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            // The next piece: up to and including a break character.
            std::size_t stop = at;
            while (stop < paragraph.size() && !breaks_after(paragraph[stop]))
                ++stop;
            // Steps past the break character to include it; the last piece may have none, hence
            // the limit.
            stop = std::min(stop + 1, paragraph.size());
            const std::string piece = paragraph.substr(at, stop - at);
            at = stop;
            // The joined text is measured as a whole, not as a sum of piece widths.
            if (measure(line + piece) <= width) {
                line += piece;
                continue;
            }
            if (!line.empty()) {
                while (!line.empty() && line.back() == ' ')
                    line.pop_back();
                lines.push_back(line);
                line.clear();
            }
            // A piece wider than a whole line is cut between characters.
            std::size_t from = 0;
            // After a flush, a piece that fits comes through here uncut and starts the new line.
            // With a width of 4 and characters 1 wide, "abcdefghij" gives the lines "abcd" and
            // "efgh", and "ij" stays open for the next piece.
            while (from < piece.size()) {
                std::size_t cut = from;
                while (cut < piece.size()) {
                    const std::size_t next =
                        cut + std::max<std::size_t>(utf8_character_length(piece.c_str() + cut), 1);
                    // The cut > from test lets each part take at least one character, so the loop
                    // ends even when width is narrower than a character.
                    if (cut > from && measure(piece.substr(from, next - from)) > width)
                        break;
                    cut = std::min(next, piece.size());
                }
                const std::string part = piece.substr(from, cut - from);
                from = cut;
                if (from < piece.size())
                    lines.push_back(part);
                else
                    line = part;
            }
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        lines.push_back(line);
        // The last paragraph is done. Empty text still yields one empty line, and "a\n" yields "a"
        // and an empty line.
        if (end == text.size())
            break;
    }
    return lines;
}
