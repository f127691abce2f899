// SPDX-License-Identifier: MIT
#pragma once

// The command lines of swatchwell and swatchwell-thumbnailer, read before
// anything else happens: --help and --version answer and end the program,
// a bad option ends it with usage_status, and neither ever reaches the
// display or a running instance.

#include <optional>
#include <string>
#include <vector>

inline constexpr int usage_status = 2;

enum class CommandAction { run, help, version, bad_usage, pick };

struct CommandLine {
    CommandAction action = CommandAction::run;
    // The line to print for bad_usage, without its line end.
    std::string error;
    // For run: the files to open, in order.
    std::vector<std::string> files;
    // For pick: how the colour is printed (--format), and whether it is put
    // on the clipboard too (--copy).
    std::string format = "hex";
    bool copy = false;
};

// arguments: the command line after the program name. Options may stand
// anywhere before "--"; the first one that is not understood, or --help or
// --version, decides. --pick takes no files; --format FORM (or
// --format=FORM) and --copy go with --pick only.
CommandLine parse_command_line(const std::vector<std::string>& arguments);

// What the program does before anything else for an action other than run:
// --help and --version print their text on stdout, a bad command line its
// error on stderr. The exit status then; nothing for run.
std::optional<int> answer_command_line(CommandAction action, const std::string& usage,
                                       const std::string& version, const std::string& error);

// The text of --help and --version for swatchwell.
std::string usage_text();
std::string version_text();

struct ThumbnailerCommandLine {
    CommandAction action = CommandAction::run;
    std::string error;
    int size = 0;
    std::string input;
    std::string output;
};

// swatchwell-thumbnailer -s SIZE INPUT OUTPUT, SIZE 1 to max_size.
ThumbnailerCommandLine parse_thumbnailer_command_line(const std::vector<std::string>& arguments,
                                                      int max_size);
std::string thumbnailer_usage_text(int max_size);
std::string thumbnailer_version_text();
