// The command line from the table of options: a new option is one row (its name, the
// name of its value or none, what it does, and how it is taken into the options).
#include "program/options.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

namespace {

// One row of the table. ParseCommandLine hands `take` a value exactly when `argument` is set, so
// the functions of rows with an argument read it without a null check.
struct Option {
    const char *name;     // "--scale"
    const char *argument; // the name of its value ("N"), or null for an option without one
    const char *help;
    // Takes the option into `options` with its value (null for none); false with the
    // line naming a bad value in `problem`.
    bool (*take)(const char *value, CommandLineOptions &options, std::string &problem);
};

// A whole number from `least` to `most` in plain decimal digits, or the line saying
// what `option` takes.
bool TakeNumber(const char *option, const char *value, int least, int most, int &number,
                std::string &problem) {
    const std::string_view digits(value);
    int read = 0;
    bool good = !digits.empty();
    for (char c : digits) {
        // Testing read before the next digit is added keeps a long number from overflowing: with
        // most 16, "9999" makes 9, then 99, and stops at the third digit. A sign or a space is
        // refused as no digit; leading zeros pass, so "007" is 7.
        if (c < '0' || c > '9' || read > most) {
            good = false;
            break;
        }
        read = read * 10 + (c - '0');
    }
    // The loop tests only the digits before the current one, so a number that passes the limit
    // with its last digit, such as 17 for a most of 16, is caught here.
    if (!good || read < least || read > most) {
        problem = std::string(option) + " takes a whole number from " + std::to_string(least) +
                  " to " + std::to_string(most) + ", not '" + value + "'";
        return false;
    }
    number = read;
    return true;
}

bool TakeStart(video::StartScreen start, CommandLineOptions &options, std::string &problem) {
    // A repeated option is refused before its row's function runs, so a start already set here
    // came from the other of the two options.
    if (options.screen.start != video::StartScreen::Unsaid) {
        problem = "--window and --fullscreen cannot go together";
        return false;
    }
    options.screen.start = start;
    return true;
}

// --scale N scales by whole numbers: it goes with --scaling whole or alone.
constexpr const char *SHARP_AND_SCALE =
    "--scale N scales by whole numbers: it cannot go with --scaling sharp";

bool TakeScaling(const char *value, CommandLineOptions &options, std::string &problem) {
    const std::string_view name(value);
    if (name == "sharp") {
        options.screen.scaling = video::ScalingAsked::Sharp;
    } else if (name == "whole") {
        options.screen.scaling = video::ScalingAsked::Whole;
    } else {
        problem = std::string("--scaling takes sharp or whole, not '") + value + "'";
        return false;
    }
    // A scale other than 0 counts as given, which holds because --scale takes 1 at the least. This
    // catches --scale before --scaling sharp; the --scale row catches the opposite order, so the
    // answer does not depend on which comes first.
    if (options.screen.scale != 0 && options.screen.scaling == video::ScalingAsked::Sharp) {
        problem = SHARP_AND_SCALE;
        return false;
    }
    return true;
}

// A file to record to or replay from: not empty, and not both.
bool TakeRecording(const char *option, const char *value, const char *&file,
                   const CommandLineOptions &options, std::string &problem) {
    if (*value == '\0') {
        problem = std::string(option) + " needs a file name";
        return false;
    }
    // Either name being set means the other option was given, since ParseCommandLine stops a
    // second --record or --replay earlier.
    if (options.record != nullptr || options.replay != nullptr) {
        problem = "--record and --replay cannot go together";
        return false;
    }
    // Only the pointer is kept, so the argument strings must live as long as the options are used.
    file = value;
    return true;
}

constexpr Option OPTIONS[] = {
    {"--window", nullptr, "start in a window (Alt+Enter switches)",
     [](const char *, CommandLineOptions &options, std::string &problem) {
         return TakeStart(video::StartScreen::Window, options, problem);
     }},
    {"--fullscreen", nullptr, "start full screen (as without either)",
     [](const char *, CommandLineOptions &options, std::string &problem) {
         return TakeStart(video::StartScreen::FullScreen, options, problem);
     }},
    {"--scaling", "WAY", "sharp (the default: as large as fits, edges mixed) or whole",
     TakeScaling},
    {"--scale", "N", "whole scaling, each game pixel N x N screen pixels (1 to 16)",
     [](const char *value, CommandLineOptions &options, std::string &problem) {
         if (options.screen.scaling == video::ScalingAsked::Sharp) {
             problem = SHARP_AND_SCALE;
             return false;
         }
         return TakeNumber("--scale", value, 1, LARGEST_SCALE, options.screen.scale, problem);
     }},
    {"--display", "N", "show the game on display N, counted from 0 (the first)",
     [](const char *value, CommandLineOptions &options, std::string &problem) {
         return TakeNumber("--display", value, 0, 255, options.screen.display, problem);
     }},
    {"--record", "FILE", "write what the game is given to FILE, to replay it",
     [](const char *value, CommandLineOptions &options, std::string &problem) {
         return TakeRecording("--record", value, options.record, options, problem);
     }},
    {"--replay", "FILE", "replay FILE: what it recorded instead of the keys and the clock",
     [](const char *value, CommandLineOptions &options, std::string &problem) {
         return TakeRecording("--replay", value, options.replay, options, problem);
     }},
    {"--hashes", nullptr, "print each frame's number and a hash of its picture",
     [](const char *, CommandLineOptions &options, std::string &) {
         options.hashes = true;
         return true;
     }},
    {"--help", nullptr, "print this help and end",
     [](const char *, CommandLineOptions &options, std::string &) {
         options.help = true;
         return true;
     }},
    {"--version", nullptr, "print the version and end",
     [](const char *, CommandLineOptions &options, std::string &) {
         options.version = true;
         return true;
     }},
};

constexpr std::size_t OPTION_COUNT = sizeof OPTIONS / sizeof OPTIONS[0];

// The usage is wrapped to fit a terminal.
constexpr std::size_t TERMINAL_COLUMNS = 80;

// "--scale N", "--window": an option as the usage and the help show it.
std::string Shown(const Option &option) {
    return option.argument ? std::string(option.name) + " " + option.argument : option.name;
}

// The row named `name` (the part of an argument before any `=`), or null.
const Option *Find(std::string_view name) {
    // Names match whole: "--scal" finds nothing, and "--scale" is never taken for "--scaling".
    for (const Option &option : OPTIONS) {
        if (name == option.name) {
            return &option;
        }
    }
    return nullptr;
}

} // namespace

CommandLine ParseCommandLine(int argc, const char *const *argv) {
    CommandLine line;
    bool given[OPTION_COUNT] = {};
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // A bare "--" passes this test and is then refused as an unknown option, having no row.
        if (!argument.starts_with("--")) {
            line.problem = argument.starts_with("-")
                               ? "unknown option " + std::string(argument)
                               : "unexpected argument '" + std::string(argument) + "'";
            return line;
        }
        const std::size_t equals = argument.find('=');
        // Without an "=", equals is npos and substr gives the whole argument.
        const Option *option = Find(argument.substr(0, equals));
        if (option == nullptr) {
            line.problem = "unknown option " + std::string(argument.substr(0, equals));
            return line;
        }
        // The row's distance from the table's start is its index among the marks.
        bool &seen = given[option - OPTIONS];
        if (seen) {
            line.problem = std::string(option->name) + " is given twice";
            return line;
        }
        seen = true;
        const char *value = nullptr;
        if (equals != std::string_view::npos) {
            // Only the first "=" splits, so "--record=a=b" names the file "a=b". "--record=" gives
            // an empty value, not a missing one, and is left to the row's function to refuse.
            value = argv[i] + equals + 1;
            if (option->argument == nullptr) {
                line.problem = std::string(option->name) + " takes no value";
                return line;
            }
        } else if (option->argument != nullptr) {
            if (i + 1 >= argc) {
                line.problem = std::string(option->name) + " needs a value: " + Shown(*option);
                return line;
            }
            // The next argument is the value whatever it looks like: "--record --hashes" records
            // to a file named "--hashes". Advancing i keeps it from being read as an option too.
            value = argv[++i];
        }
        if (!option->take(value, line.options, line.problem)) {
            return line;
        }
    }
    return line;
}

std::string Usage() {
    const std::string start = "usage: " BRINTO_GAME_FILE;
    std::string usage = start;
    std::size_t lineStart = 0;
    for (const Option &option : OPTIONS) {
        const std::string shown = " [" + Shown(option) + "]";
        // The piece's leading space is counted in its width, and an option is never split between
        // lines.
        if (usage.size() - lineStart + shown.size() > TERMINAL_COLUMNS) {
            // Taken before the line break is added, so the 1 steps over it and the indentation
            // counts towards the new line's width. With the piece's own space, the brackets line
            // up under the first one.
            lineStart = usage.size() + 1;
            usage += "\n" + std::string(start.size(), ' ');
        }
        usage += shown;
    }
    return usage;
}

std::string HelpText() {
    std::size_t column = 0;
    for (const Option &option : OPTIONS) {
        // The first pass finds the widest option so that the help texts start in one column:
        // "--record FILE" has 13 characters, so "--help" with 6 is followed by 13 - 6 + 2 = 9
        // spaces.
        column = std::max(column, Shown(option).size());
    }
    std::string text = Usage() +
                       "\n\nA small 2D game: Space starts, the arrow keys steer, S returns to the "
                       "title,\nEsc or F12 quits. Alt+Enter switches between full screen and a "
                       "window;\nF10 writes a picture of the screen into the pictures folder.\n\n";
    for (const Option &option : OPTIONS) {
        const std::string shown = Shown(option);
        text += "  " + shown + std::string(column - shown.size() + 2, ' ') + option.help + "\n";
    }
    return text;
}

std::string VersionLine() {
    return BRINTO_GAME_FILE " " BRINTO_VERSION;
}

int ReadCommandLine(int argc, const char *const *argv, CommandLineOptions &options) {
    const CommandLine line = ParseCommandLine(argc, argv);
    // The problem is looked at first, so --help beside a wrong option still ends with 2. If both
    // --help and --version are given, the help alone is printed.
    if (!line.problem.empty()) {
        std::fprintf(stderr, BRINTO_GAME_FILE ": %s\n%s\n", line.problem.c_str(), Usage().c_str());
        return 2;
    }
    if (line.options.help) {
        std::fputs(HelpText().c_str(), stdout);
        return 0;
    }
    if (line.options.version) {
        std::printf("%s\n", VersionLine().c_str());
        return 0;
    }
    // The caller's options are written only on this path; every earlier return leaves them
    // untouched.
    options = line.options;
    return -1;
}
