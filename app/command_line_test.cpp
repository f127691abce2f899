// SPDX-License-Identifier: MIT
#include "app/command_line.h"
#include "app/pick_command.h"
#include "platform/app/single_launch.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

// One row of the table for the main program: the arguments and what parsing them must give. The
// what text labels a failure, so it should tell the row apart from the others.
struct Case {
    const char* what;
    Args arguments;
    CommandAction action;
    // Compared for the other actions too, where it has to be empty, because those results drop
    // files already gathered.
    Args files;        // for run
    const char* error; // for bad_usage: part of the line
};

TEST(CommandLine, Table) {
    // Several rows come in pairs that differ in order only, such as "--help --bogus" and "--bogus
    // --help", to pin down that the first deciding option wins. The pick rows also put --pick
    // before and after the options that need it.
    const Case cases[] = {
        {"nothing", {}, CommandAction::run, {}, ""},
        {"files in order", {"b.rgb", "a.rgb"}, CommandAction::run, {"b.rgb", "a.rgb"}, ""},
        {"help", {"--help"}, CommandAction::help, {}, ""},
        {"short help", {"-h"}, CommandAction::help, {}, ""},
        {"version", {"--version"}, CommandAction::version, {}, ""},
        {"option after a file", {"a.rgb", "--version"}, CommandAction::version, {}, ""},
        {"first option decides", {"--help", "--bogus"}, CommandAction::help, {}, ""},
        {"unknown first", {"--bogus", "--help"}, CommandAction::bad_usage, {}, "'--bogus'"},
        {"unknown short", {"a.rgb", "-x"}, CommandAction::bad_usage, {}, "'-x'"},
        {"no abbreviations", {"--vers"}, CommandAction::bad_usage, {}, "'--vers'"},
        {"help with a value", {"--help=1"}, CommandAction::bad_usage, {}, "'--help=1'"},
        {"-- ends options", {"--", "--x"}, CommandAction::run, {"--x"}, ""},
        {"-- once only",
         {"a", "--", "-b", "--", "--help"},
         CommandAction::run,
         {"a", "-b", "--", "--help"},
         ""},
        {"a lone dash is a file", {"-"}, CommandAction::run, {"-"}, ""},
        {"an empty argument is a file", {""}, CommandAction::run, {""}, ""},
        {"pick", {"--pick"}, CommandAction::pick, {}, ""},
        {"pick with a format", {"--format", "hsl", "--pick"}, CommandAction::pick, {}, ""},
        {"pick with format=", {"--pick", "--format=name"}, CommandAction::pick, {}, ""},
        {"help beside pick", {"--pick", "--help"}, CommandAction::help, {}, ""},
        {"pick takes no file", {"--pick", "a.rgb"}, CommandAction::bad_usage, {}, "no FILE"},
        {"format without pick", {"--format", "hex"}, CommandAction::bad_usage, {}, "--pick"},
        {"copy without pick", {"--copy"}, CommandAction::bad_usage, {}, "--copy goes with"},
        {"pick and copy", {"--copy", "--pick"}, CommandAction::pick, {}, ""},
        {"format without a form", {"--pick", "--format"}, CommandAction::bad_usage, {}, "FORM"},
        {"format= without a form", {"--pick", "--format="}, CommandAction::bad_usage, {}, "FORM"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CommandLine line = parse_command_line(c.arguments);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.files, c.files);
        if (c.action == CommandAction::bad_usage) {
            // Only a part of the message is compared, so the wording around it may change without
            // touching the table.
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            // rfind with position 0 can match only at the start, so this demands that the message
            // begin with the program name.
            EXPECT_EQ(line.error.rfind("swatchwell: ", 0), 0u) << line.error;
            // The caller adds the line end, so the message itself must not contain one.
            EXPECT_EQ(line.error.find('\n'), std::string::npos);
        }
        if (c.action == CommandAction::pick) {
            // The expected form is worked out from the arguments instead of having its own column:
            // "hsl" as the second argument, "--format=name" as the last, and the default "hex"
            // otherwise. A row with another form, or with these in other places, needs a change
            // here. The size test guards the index for a lone "--pick".
            const std::string form = c.arguments.size() > 1 && c.arguments[1] == "hsl" ? "hsl"
                                     : c.arguments.back() == "--format=name"           ? "name"
                                                                                       : "hex";
            EXPECT_EQ(line.format, form);
        }
        // The application opens exactly the files the command line names.
        if (c.action == CommandAction::run) {
            // A second function splits the same arguments into files, and the two must agree on
            // "-", on "" and on what follows "--". Otherwise the files opened would differ from
            // those accepted here.
            EXPECT_EQ(file_arguments(c.arguments), c.files);
        }
    }
}

TEST(CommandLine, VersionAndHelpTexts) {
    // The version is spelled out here and in the next check, so a new release number means
    // changing both.
    EXPECT_EQ(version_text(), "Swatchwell 0.5.0\nSwatch R4.5, Builder for 'x-rgbcolor'\n");
    EXPECT_EQ(thumbnailer_version_text(), "swatchwell-thumbnailer (Swatchwell) 0.5.0\n");
    // Only the first line of each usage text is fixed; the explanation below it may be reworded
    // freely.
    EXPECT_EQ(usage_text().rfind("Usage: swatchwell [OPTION]... [FILE]...\n", 0), 0u);
    EXPECT_EQ(thumbnailer_usage_text(1024).rfind(
                  "usage: swatchwell-thumbnailer -s SIZE INPUT OUTPUT (SIZE 1 to 1024)\n", 0),
              0u);
}

// One row for the thumbnailer. Unlike in the table above, the size and both paths are compared
// only when the action is run, so the zeros and empty strings in other rows are fillers. That is
// why the row with "-s 8 --version" can list size 0.
struct ThumbnailerCase {
    const char* what;
    Args arguments;
    CommandAction action;
    int size;
    const char* input;
    const char* output;
    const char* error;
};

TEST(ThumbnailerCommandLine, Table) {
    // With the limit at 1024, the rows cover both ends of the range, 1 and 1024, and the nearest
    // values outside it, 0 and 1025. The row with dashed names shows that "--" lets a path begin
    // with '-'.
    const ThumbnailerCase cases[] = {
        {"as the entry runs it",
         {"-s", "128", "in.rgb", "out.png"},
         CommandAction::run,
         128,
         "in.rgb",
         "out.png",
         ""},
        {"size last",
         {"in.rgb", "out.png", "-s", "1024"},
         CommandAction::run,
         1024,
         "in.rgb",
         "out.png",
         ""},
        {"-- before a dashed name",
         {"-s", "1", "--", "-in", "-out"},
         CommandAction::run,
         1,
         "-in",
         "-out",
         ""},
        {"help", {"--help"}, CommandAction::help, 0, "", "", ""},
        {"version beside others", {"-s", "8", "--version"}, CommandAction::version, 0, "", "", ""},
        {"nothing", {}, CommandAction::bad_usage, 0, "", "", "no size"},
        {"no size", {"in.rgb", "out.png"}, CommandAction::bad_usage, 0, "", "", "no size"},
        {"size missing its value",
         {"in.rgb", "out.png", "-s"},
         CommandAction::bad_usage,
         0,
         "",
         "",
         "-s needs a size"},
        {"size 0", {"-s", "0", "i", "o"}, CommandAction::bad_usage, 0, "", "", "bad size '0'"},
        {"size over the limit",
         {"-s", "1025", "i", "o"},
         CommandAction::bad_usage,
         0,
         "",
         "",
         "bad size '1025'"},
        {"size with a unit",
         {"-s", "12px", "i", "o"},
         CommandAction::bad_usage,
         0,
         "",
         "",
         "bad size '12px'"},
        {"one file", {"-s", "8", "i"}, CommandAction::bad_usage, 0, "", "", "one INPUT"},
        {"three files",
         {"-s", "8", "i", "o", "p"},
         CommandAction::bad_usage,
         0,
         "",
         "",
         "one INPUT"},
        {"unknown option", {"-x", "12", "i", "o"}, CommandAction::bad_usage, 0, "", "", "'-x'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The limit is an argument of the parser, so the rows with 1024 and 1025 hold only for the
        // value passed here.
        const ThumbnailerCommandLine line = parse_thumbnailer_command_line(c.arguments, 1024);
        EXPECT_EQ(line.action, c.action);
        if (c.action == CommandAction::run) {
            EXPECT_EQ(line.size, c.size);
            EXPECT_EQ(line.input, c.input);
            EXPECT_EQ(line.output, c.output);
        }
        if (c.action == CommandAction::bad_usage) {
            EXPECT_NE(line.error.find(c.error), std::string::npos) << line.error;
            // The usage line follows the reason.
            EXPECT_NE(line.error.find("\nusage: swatchwell-thumbnailer"), std::string::npos);
        }
    }
}

} // namespace

namespace {

// Goes through the forms that the help text lists and then checks two cases outside the table: an
// unknown form and a second colour name.
TEST(PickCommand, EachFormPrintsTheColourAsItsCopyDoes) {
    // The channels make the results easy to follow. The largest is 170 and the smallest 0, so
    // saturation is 100%; green is half of red, which puts the hue at 30 degrees. HSV takes 170 /
    // 255 = 66.7% as its value, and HSL halves that to a lightness of 33.3%.
    const rgb_color colour{170, 85, 0, 255};
    const std::pair<const char*, const char*> forms[] = {
        {"hex", "#AA5500"},
        {"rgb", "rgb(170, 85, 0)"},
        {"hsl", "hsl(30, 100%, 33.3%)"},
        {"hsv", "hsv(30, 100%, 66.7%)"},
        {"oklch", "oklch(54.3% 0.136 54.1)"},
        {"decimal", "170, 85, 0"},
        {"name", "Darkorange4"},
    };
    // The result is optional, so a form that is not recognised fails the comparison instead of
    // being read as text.
    for (const auto& [form, text] : forms)
        EXPECT_EQ(picked_colour_text(colour, form), std::optional<std::string>(text)) << form;
    // Form names are matched with their case, so "HEX" gives no text at all rather than falling
    // back to hex.
    EXPECT_EQ(picked_colour_text(colour, "HEX"), std::nullopt);
    EXPECT_EQ(picked_colour_text(rgb_color{255, 0, 0, 255}, "name"),
              std::optional<std::string>("Red1"));
}

} // namespace
