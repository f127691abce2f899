// SPDX-License-Identifier: MIT
#include "app/command_line.h"

#include "resources/identity.h"

#include <charconv>
#include <cstdio>
#include <string_view>

namespace {

// Turns the arguments of two programs into plain result structs and prints the answers that end a
// program early. Each parser goes through its arguments once from the left: help, version and a
// bad option return at once, while files and other settings are gathered and checked against each
// other after the loop. The parsers print nothing themselves. Their action, together with the
// matching texts, goes to answer_command_line, which yields an exit status, or no value when the
// program is to carry on.
constexpr std::string_view program = app_program_name;
constexpr std::string_view thumbnailer = "swatchwell-thumbnailer";

// As file_arguments (platform/app/single_launch.h) decides: an option starts
// with '-' and is more than "-", and "--" ends the options.
bool is_option(const std::string& argument) {
    // The size test comes first, so front() is not called on an empty argument. Both "" and "-"
    // therefore count as files, while "--" passes as an option and is dealt with by the parsers.
    return argument.size() >= 2 && argument.front() == '-';
}

// Builds a message such as "swatchwell-thumbnailer: unknown option '-x' (see
// swatchwell-thumbnailer --help)", without a line end because answer_command_line adds one.
std::string unknown(std::string_view name, const std::string& what) {
    return std::string(name) + ": unknown option '" + what + "' (see " + std::string(name) +
           " --help)";
}

} // namespace

CommandLine parse_command_line(const std::vector<std::string>& arguments) {
    CommandLine line;
    // Starts from a fresh result, so files gathered before the error are dropped: "a.rgb -x" is
    // refused with an empty file list.
    const auto bad = [](std::string error) {
        CommandLine refused;
        refused.action = CommandAction::bad_usage;
        refused.error = std::move(error);
        return refused;
    };
    // Also a fresh result, so "a.rgb --version" carries no file along with its action.
    const auto just = [](CommandAction action) {
        CommandLine answer;
        answer.action = action;
        return answer;
    };
    bool options_ended = false;
    bool pick = false;
    // Needed beside line.format, which already holds "hex" by default and so cannot show whether
    // the option was given.
    bool format_given = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // After the first "--" everything is a file, even another "--": "a -- -b -- --help" gives
        // the files a, -b, -- and --help.
        if (options_ended || !is_option(argument)) {
            line.files.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "-h" || argument == "--help") {
            // Returning here leaves later arguments unread, so "--help --bogus" prints the help,
            // while "--bogus --help" is refused.
            return just(CommandAction::help);
        } else if (argument == "--version") {
            return just(CommandAction::version);
        } else if (argument == "--pick") {
            pick = true;
        } else if (argument == "--copy") {
            line.copy = true;
        } else if (argument == "--format" || argument.rfind("--format=", 0) == 0) {
            // Checked before the next argument is read, since ++i below would otherwise step past
            // the end of the list.
            if (argument == "--format" && i + 1 == arguments.size())
                return bad(std::string(program) + ": --format needs a FORM");
            // The separate form takes the next argument whatever it looks like: in "--format
            // --pick" the form becomes "--pick" and no pick is requested. In the joined form, 9 is
            // the length of "--format=", so "--format=name" leaves "name". Whether the form is a
            // known one is not checked here.
            line.format = argument == "--format" ? arguments[++i] : argument.substr(9);
            if (line.format.empty())
                return bad(std::string(program) + ": --format needs a FORM");
            format_given = true;
        } else {
            return bad(unknown(program, argument));
        }
    }
    // Has to wait until the loop is over, because --pick may follow the options that depend on it.
    // When both were given without it, the message names --copy.
    if (!pick && (format_given || line.copy))
        return bad(std::string(program) + ": " + (line.copy ? "--copy" : "--format") +
                   " goes with --pick");
    if (pick) {
        if (!line.files.empty())
            return bad(std::string(program) + ": --pick takes no FILE");
        line.action = CommandAction::pick;
    }
    return line;
}

// Printed with fputs, which adds no line end, so the text has to bring its own. The list of forms
// is plain text and must be kept in step by hand when a form is added.
std::string usage_text() {
    return "Usage: swatchwell [OPTION]... [FILE]...\n"
           "   or: swatchwell --pick [--format FORM] [--copy]\n"
           "A colour tool: pick, name and save colours as colour files.\n"
           "Opens the window, showing the colour of the first colour FILE given.\n"
           "When Swatchwell already runs on this display, the files go to its window.\n"
           "\n"
           "  -h, --help       print this help and exit\n"
           "      --version    print the version and exit\n"
           "      --pick       pick one colour from the screen without the window and\n"
           "                   print it (#RRGGBB); Escape cancels\n"
           "      --format FORM  print it as FORM: hex, rgb, hsl, hsv, oklch, decimal\n"
           "                   or name\n"
           "      --copy       also put it on the clipboard, pasteable after the\n"
           "                   command has returned (until another program takes the\n"
           "                   clipboard, for an hour at most)\n"
           "  --               take every later argument as a FILE\n"
           "\n"
           "Exit status: 0 when the window was closed, the files were handed over or a\n"
           "colour was picked; 1 when there is no display, or a pick was cancelled or\n"
           "could not be made; 2 for a bad option or FORM.\n"
           "See swatchwell(1) for keys and where colour files are saved.\n";
}

// The release, then the application's own version texts.
std::string version_text() {
    return "Swatchwell " + std::string(app_version_text) + "\n" +
           std::string(app_version.short_info) + ", " + std::string(app_version.long_info) + "\n";
}

// Follows the same rules for options and "--", but the size is required and exactly two files must
// remain. The size and paths in the result are meant for the run action only.
ThumbnailerCommandLine parse_thumbnailer_command_line(const std::vector<std::string>& arguments,
                                                      int max_size) {
    const auto bad = [max_size](const std::string& error) {
        ThumbnailerCommandLine line;
        line.action = CommandAction::bad_usage;
        line.error = error + "\n" + thumbnailer_usage_text(max_size);
        // The usage text ends with a line end and answer_command_line prints another, so one is
        // removed to avoid an empty line.
        line.error.pop_back();
        return line;
    };
    const std::string name(thumbnailer);
    ThumbnailerCommandLine line;
    std::vector<std::string> files;
    bool size_given = false;
    bool options_ended = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (options_ended || !is_option(argument)) {
            files.push_back(argument);
        } else if (argument == "--") {
            options_ended = true;
        } else if (argument == "-h" || argument == "--help") {
            line.action = CommandAction::help;
            // Returns the result as filled so far: "-s 8 --version" still carries size 8, though
            // no files.
            return line;
        } else if (argument == "--version") {
            line.action = CommandAction::version;
            return line;
        } else if (argument == "-s") {
            if (++i == arguments.size())
                return bad(name + ": -s needs a size");
            const std::string_view text(arguments[i]);
            const auto end = text.data() + text.size();
            const auto [rest, error] = std::from_chars(text.data(), end, line.size);
            // The whole text must be a number: "12px" stops before its end, and an empty or
            // overflowing value sets the error. The range test then turns away 0, negative numbers
            // and sizes above max_size.
            if (error != std::errc() || rest != end || line.size < 1 || line.size > max_size)
                return bad(name + ": bad size '" + std::string(text) + "'");
            size_given = true;
        } else {
            return bad(unknown(thumbnailer, argument));
        }
    }
    // Tested before the file count, so an empty command line is told about the missing size first.
    if (!size_given)
        return bad(name + ": no size given (-s SIZE)");
    if (files.size() != 2)
        return bad(name + ": needs one INPUT and one OUTPUT");
    line.input = std::move(files[0]);
    line.output = std::move(files[1]);
    return line;
}

// Must keep its final line end, as the parser removes the last character when it appends this text
// to an error.
std::string thumbnailer_usage_text(int max_size) {
    return "usage: swatchwell-thumbnailer -s SIZE INPUT OUTPUT (SIZE 1 to " +
           std::to_string(max_size) +
           ")\n"
           "Writes a SIZE by SIZE PNG of the colour file INPUT (a path or a file:// URI)\n"
           "to OUTPUT. Exit status: 0 written, 1 not a colour file or not writable,\n"
           "2 bad command line.\n";
}

std::string thumbnailer_version_text() {
    return "swatchwell-thumbnailer (Swatchwell) " + std::string(app_version_text) + "\n";
}

std::optional<int> answer_command_line(CommandAction action, const std::string& usage,
                                       const std::string& version, const std::string& error) {
    switch (action) {
    case CommandAction::help:
        std::fputs(usage.c_str(), stdout);
        return 0;
    case CommandAction::version:
        std::fputs(version.c_str(), stdout);
        return 0;
    case CommandAction::bad_usage:
        std::fprintf(stderr, "%s\n", error.c_str());
        return usage_status;
    // Both actions let the program continue and give no status; the caller tells them apart by the
    // action itself.
    case CommandAction::run:
    case CommandAction::pick:
        break;
    }
    return std::nullopt;
}
