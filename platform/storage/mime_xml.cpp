// SPDX-License-Identifier: MIT
#include "platform/storage/mime_xml.h"

#include "platform/support/fd.h"
#include "platform/support/text.h"

#include <cerrno>
#include <cstring>
#include <expat.h>
#include <fcntl.h>
#include <memory>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Larger files are not database files; reading them would only cost time.
constexpr off_t max_file_size = off_t{64} << 20;

// Finds the unlocalised comment of one type in a MIME XML file, and composes package files in the
// same format. read_mime_comment feeds the file to expat block by block, and the callbacks share
// this state: on_start notes the depth at which the matching type and its comment open, on_text
// collects in between, and on_end keeps the first comment that is not blank and stops the parser.
// Depth is 1 inside the root element, so -1 never equals the depth of an open element.
struct CommentSearch {
    // Borrowed, so that on_end can stop the parse; read_mime_comment owns the parser.
    XML_Parser parser = nullptr;
    std::string type;
    int depth = 0;
    int type_depth = -1;    // depth of the matching <mime-type>, -1 outside it
    int comment_depth = -1; // depth of the comment being collected
    std::string text;
    std::optional<std::string> found;
};

const char* local_name(const char* name) {
    // The parser is created without namespace handling, so a prefix is still part of the name:
    // "m:comment" has to match as "comment".
    const char* colon = std::strrchr(name, ':');
    return colon != nullptr ? colon + 1 : name;
}

const char* attribute(const char** attributes, const char* wanted) {
    // Expat passes names and values in turn and ends the array with a null name, hence the step of
    // two.
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::strcmp(attributes[i], wanted) == 0)
            return attributes[i + 1];
    }
    return nullptr;
}

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* search = static_cast<CommentSearch*>(data);
    ++search->depth;
    const char* local = local_name(name);
    // While a matching type is open, a further one nested in it is not considered.
    if (search->type_depth < 0 && std::strcmp(local, "mime-type") == 0) {
        const char* type = attribute(attributes, "type");
        if (type != nullptr && strcasecmp(type, search->type.c_str()) == 0)
            search->type_depth = search->depth;
    } else if (search->type_depth >= 0 && search->depth == search->type_depth + 1 &&
               std::strcmp(local, "comment") == 0 && attribute(attributes, "xml:lang") == nullptr) {
        // Only a direct child gets here: with the root at depth 1 and the type at 2, the comment
        // must be at 3. Clearing drops what an earlier blank comment left.
        search->comment_depth = search->depth;
        search->text.clear();
    }
}

void XMLCALL on_end(void* data, const XML_Char* /*name*/) {
    auto* search = static_cast<CommentSearch*>(data);
    // Compared before the depth is lowered, so an element closes at the same number it opened
    // with.
    if (search->depth == search->comment_depth) {
        search->comment_depth = -1;
        // XML's white space.
        std::string comment(trimmed(search->text, " \t\r\n"));
        // A blank comment does not end the search; a later comment, or a later entry for the same
        // type, can still supply one.
        if (!comment.empty()) {
            search->found = std::move(comment);
            // XML_FALSE makes the stop final. XML_Parse then reports an error although the search
            // succeeded.
            XML_StopParser(search->parser, XML_FALSE);
        }
    } else if (search->depth == search->type_depth) {
        search->type_depth = -1;
    }
    --search->depth;
}

void XMLCALL on_text(void* data, const XML_Char* text, int length) {
    auto* search = static_cast<CommentSearch*>(data);
    // Expat may hand over one run of text in several calls, for instance around an entity or at
    // the end of a block, so the pieces are appended.
    if (search->comment_depth >= 0 && length > 0)
        search->text.append(text, static_cast<std::size_t>(length));
}

std::string escaped(const std::string& text) {
    std::string out;
    // Each input character is looked at once, so the ampersand of an inserted entity is not
    // escaped again. Quotes are covered because the type goes into an attribute value.
    for (const char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&apos;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

} // namespace

std::optional<std::string> read_mime_comment(const std::string& path, const std::string& type) {
    // Non-blocking, so a FIFO in a data directory cannot hang the caller.
    const UniqueFd file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    struct stat info {};
    if (file.get() < 0 || fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size > max_file_size)
        return std::nullopt;

    CommentSearch search;
    search.type = type;
    // The encoding given here takes precedence over the one a document declares for itself.
    std::unique_ptr<XML_ParserStruct, decltype(&XML_ParserFree)> parser(XML_ParserCreate("UTF-8"),
                                                                        &XML_ParserFree);
    if (!parser)
        return std::nullopt;
    search.parser = parser.get();
    XML_SetUserData(parser.get(), &search);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);

    char buffer[16384];
    for (;;) {
        const ssize_t got = read_some(file.get(), buffer, sizeof buffer);
        if (got < 0)
            return std::nullopt;
        // The empty read at the end of the file is passed on as the final block, which lets expat
        // report a document that breaks off.
        const XML_Status status =
            XML_Parse(parser.get(), buffer, static_cast<int>(got), got == 0 ? XML_TRUE : XML_FALSE);
        // Has to come before the status check, since stopping the parser on success also yields an
        // error status.
        if (search.found)
            return search.found;
        if (status != XML_STATUS_OK || got == 0)
            return std::nullopt;
    }
}

std::string mime_package_text(const std::string& type, const std::string& comment,
                              const std::string& rules) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"" +
           escaped(type) +
           "\">\n"
           "    <comment>" +
           escaped(comment) + "</comment>\n" + rules +
           "  </mime-type>\n"
           "</mime-info>\n";
}
