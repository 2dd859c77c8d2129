// The program's command line, read before WinMain and never seen by the game, on
// Linux and in the page alike (the page's address becomes its arguments): one table of
// options (each with its argument and what it does), from which the parse, the usage
// line and the help are all made. A wrong command line (an unknown option, a missing
// or bad value, options that contradict each other) is refused with one line naming
// what is wrong.
#pragma once

#include "model/video.h"

#include <string>

struct CommandLineOptions {
    video::ScreenOptions screen = {}; // what the backend opens its screen with
    bool help = false;
    bool version = false;
    const char *record = nullptr; // a recording to make (the argument itself)
    const char *replay = nullptr; // a recording to replay
    bool hashes = false;          // a line on standard output for each frame shown
};

// What a command line comes to: the options, or the line naming what is wrong.
struct CommandLine {
    CommandLineOptions options;
    std::string problem; // empty for a good command line
};

// The largest --scale taken: a picture 16 times as large already covers 10240 x 7680.
constexpr int LARGEST_SCALE = 16;

// Reads argv[1] to argv[argc - 1], each option as `--name`, its value as the next
// argument or after `=`; changes nothing and prints nothing.
CommandLine ParseCommandLine(int argc, const char *const *argv);

// "usage: brinto [--window] ..." (the program's file name, BRINTO_GAME_FILE), from the table, in
// lines of at most 80 columns.
std::string Usage();
// --help's text: the usage, the keys, then each option with what it does.
std::string HelpText();
// --version's line: the program's name and version.
std::string VersionLine();

// The program's reading of its command line: -1 when the game is to run with
// `options`; otherwise the exit code to end with at once, after the help or the
// version on standard output (0), or the problem and the usage on standard error
// (2).
int ReadCommandLine(int argc, const char *const *argv, CommandLineOptions &options);
