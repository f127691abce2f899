// SPDX-License-Identifier: MIT
// What a drop or a paste hands us from another X client, over arbitrary
// bytes: the received-data conversion of every type we take, URI lists and
// their local paths, the x-color payload, INCR chunk assembly and the
// ISO 8859-1 conversions.
//
// Input: byte 0 picks the function, the rest is its input. For INCR, byte 1
// is the limit and byte 0xFF splits the rest into chunks.

#include "platform/support/uri_list.h"
#include "platform/x11/selection/drop_types.h"
#include "platform/x11/selection/incr_assembly.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

namespace {

void must(bool ok) {
    if (!ok)
        __builtin_trap();
}

void check_content(const TransferContent& content, std::size_t input_size) {
    must(content.texts.size() <= 1);
    for (const std::string& text : content.texts) {
        // Lines joined by "\n", none blank.
        must(!text.empty() && text.front() != '\n' && text.back() != '\n');
        must(text.find("\n\n") == std::string::npos);
        must(text.size() <= 2 * input_size);
    }
    for (const std::string& path : content.files) {
        must(!path.empty() && path.front() == '/');
        must(path.find('\0') == std::string::npos);
        must(path.size() <= 2 * input_size);
    }
    must(!content.colour || input_size == 8);
}

void check_incr(std::string_view input) {
    if (input.empty())
        return;
    const std::size_t limit = static_cast<unsigned char>(input[0]);
    input.remove_prefix(1);
    IncrAssembly incr(0, limit);
    std::string sent;
    IncrAssembly::Step step = IncrAssembly::Step::more;
    while (step == IncrAssembly::Step::more) {
        const std::size_t end = input.find('\xff');
        const std::string_view chunk = input.substr(0, end);
        step = incr.add(chunk);
        sent.append(chunk);
        if (end == std::string_view::npos) {
            step = incr.add({});
            break;
        }
        input.remove_prefix(end + 1);
    }
    if (step == IncrAssembly::Step::done)
        must(incr.bytes() == sent && sent.size() <= limit);
    else
        must(step == IncrAssembly::Step::too_large && sent.size() > limit && incr.bytes().empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const std::string_view input(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::size_t types = std::size(all_drop_types);
    const std::size_t pick = data[0] % (types + 4);
    if (pick < types) {
        const TransferContent whole = content_from(all_drop_types[pick], input, "fuzzhost");
        check_content(whole, input.size());
        // However a transfer cuts the bytes, the content is the same.
        ContentCollector pieces(all_drop_types[pick], "fuzzhost");
        const std::size_t piece = data[0] / (types + 4) % 13 + 1;
        for (std::string_view rest = input; !rest.empty() && pieces.wants_more();
             rest.remove_prefix(std::min(piece, rest.size())))
            pieces.add(rest.substr(0, piece));
        must(pieces.finish() == whole);
    } else if (pick == types) {
        for (const std::string_view uri : uri_list_entries(input)) {
            must(!uri.empty() && uri.front() != '#');
            if (const auto path = local_file_path(uri, "fuzzhost"))
                must(!path->empty() && path->front() == '/' &&
                     path->find('\0') == std::string::npos);
        }
    } else if (pick == types + 1) {
        check_incr(input);
    } else if (pick == types + 2) {
        const std::span bytes(data + 1, size - 1);
        const auto colour = parse_x_color(bytes);
        must(colour.has_value() == (bytes.size() == 8));
        if (colour)
            must(x_color_bytes(*colour) == std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    } else {
        // Every ISO 8859-1 text survives the round trip through UTF-8.
        must(utf8_to_latin1(latin1_to_utf8(input)) == input);
        (void)latin1_to_utf8(utf8_to_latin1(input));
    }
    return 0;
}
