// The Linux program's command lines: what each one runs with, or the one line that
// refuses it, and what the program's reading of it prints and ends with.
#include "case_name.h"
#include "program/options.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

// The rows otherwise use 0 and 2 as exit codes, so -1 cannot be mistaken for one of them. It is
// also what ReadCommandLine has to return when the game is to run, since the second test compares
// the two directly.
constexpr int RUNS = -1;

// One row serves both tests below: the parser's result is compared with it first, then the exit
// code and the printed text.
struct CommandLineCase {
    const char *name;
    // The rows fill this with string literals, so the pointers stay good for the whole run, even
    // where the parsed options still refer to a file name in them.
    std::vector<const char *> arguments; // after the program's name
    int exitCode;                        // RUNS, or the exit code it ends with at once
    const char *problem;                 // the line that refuses it (exit code 2)
    // A refused row (2) puts DEFAULTS here only to fill the place: neither test compares the
    // options of such a row.
    CommandLineOptions options;          // what it runs with (RUNS), or asks for (0)
};

// Every member takes its own default initialiser, just as the members a row's braces do not name
// do. DisplayZero expects exactly this, which ties the default display to 0.
constexpr CommandLineOptions DEFAULTS{};

// The limits are tried from both sides: 16 passes and 17 is refused for the scale, 255 passes and
// 256 is refused for the display. Pairs that conflict stand in both orders, because the refusal
// must not depend on which option came first. A value option takes the next argument whatever it
// looks like, so "--scale --window" complains about the value '--window'. Help does not excuse a
// mistake after it: "--help --bogus" still ends with 2. The designated initialisers must keep the
// order in which the options declare their members.
const CommandLineCase commandLineCases[] = {
    {"Nothing", {}, RUNS, "", DEFAULTS},
    {"Window", {"--window"}, RUNS, "", {.screen = {.start = video::StartScreen::Window}}},
    {"FullScreen",
     {"--fullscreen"},
     RUNS,
     "",
     {.screen = {.start = video::StartScreen::FullScreen}}},
    {"ScaleAsTheNextArgument", {"--scale", "2"}, RUNS, "", {.screen = {.scale = 2}}},
    {"ScaleAfterEquals", {"--scale=3"}, RUNS, "", {.screen = {.scale = 3}}},
    {"ScaleOfOne", {"--scale", "1"}, RUNS, "", {.screen = {.scale = 1}}},
    {"LargestScale", {"--scale", "16"}, RUNS, "", {.screen = {.scale = 16}}},
    {"ScaleWithALeadingZero", {"--scale", "02"}, RUNS, "", {.screen = {.scale = 2}}},
    {"ScalingSharp",
     {"--scaling", "sharp"},
     RUNS,
     "",
     {.screen = {.scaling = video::ScalingAsked::Sharp}}},
    {"ScalingWhole",
     {"--scaling=whole"},
     RUNS,
     "",
     {.screen = {.scaling = video::ScalingAsked::Whole}}},
    {"ScaleWithScalingWhole",
     {"--scale", "2", "--scaling", "whole"},
     RUNS,
     "",
     {.screen = {.scaling = video::ScalingAsked::Whole, .scale = 2}}},
    {"ScalingWholeThenScale",
     {"--scaling", "whole", "--scale=3"},
     RUNS,
     "",
     {.screen = {.scaling = video::ScalingAsked::Whole, .scale = 3}}},
    {"DisplayZero", {"--display", "0"}, RUNS, "", DEFAULTS},
    {"SecondDisplay", {"--display=1"}, RUNS, "", {.screen = {.display = 1}}},
    {"LastDisplayNumber", {"--display", "255"}, RUNS, "", {.screen = {.display = 255}}},
    {"AllTogether",
     {"--display", "1", "--window", "--scale", "2"},
     RUNS,
     "",
     {.screen = {.start = video::StartScreen::Window, .scale = 2, .display = 1}}},
    {"Record", {"--record", "run.brec"}, RUNS, "", {.record = "run.brec"}},
    {"ReplayAfterEquals", {"--replay=bug.brec"}, RUNS, "", {.replay = "bug.brec"}},
    {"RecordInAWindow",
     {"--window", "--record", "run.brec"},
     RUNS,
     "",
     {.screen = {.start = video::StartScreen::Window}, .record = "run.brec"}},
    {"ReplayWithHashes",
     {"--replay", "bug.brec", "--hashes"},
     RUNS,
     "",
     {.replay = "bug.brec", .hashes = true}},
    {"Help", {"--help"}, 0, "", {.help = true}},
    {"Version", {"--version"}, 0, "", {.version = true}},
    {"HelpBeforeVersion", {"--version", "--help"}, 0, "", {.help = true, .version = true}},
    {"HelpAfterAScale", {"--scale", "2", "--help"}, 0, "", {.screen = {.scale = 2}, .help = true}},
    {"UnknownOption", {"--bogus"}, 2, "unknown option --bogus", DEFAULTS},
    {"UnknownOptionWithAValue", {"--speed=9"}, 2, "unknown option --speed", DEFAULTS},
    {"UnknownAfterGoodOnes", {"--window", "--frames"}, 2, "unknown option --frames", DEFAULTS},
    {"ShortOption", {"-h"}, 2, "unknown option -h", DEFAULTS},
    {"SingleDash", {"-"}, 2, "unknown option -", DEFAULTS},
    {"DoubleDashAlone", {"--"}, 2, "unknown option --", DEFAULTS},
    {"OptionInAnotherCase", {"--Window"}, 2, "unknown option --Window", DEFAULTS},
    {"PrefixOfAnOption", {"--win"}, 2, "unknown option --win", DEFAULTS},
    {"Argument", {"level2"}, 2, "unexpected argument 'level2'", DEFAULTS},
    {"ScaleWithoutItsValue", {"--scale"}, 2, "--scale needs a value: --scale N", DEFAULTS},
    {"DisplayWithoutItsValue",
     {"--window", "--display"},
     2,
     "--display needs a value: --display N",
     DEFAULTS},
    {"ScaleZero",
     {"--scale", "0"},
     2,
     "--scale takes a whole number from 1 to 16, not '0'",
     DEFAULTS},
    {"ScaleAboveTheLargest",
     {"--scale", "17"},
     2,
     "--scale takes a whole number from 1 to 16, not '17'",
     DEFAULTS},
    {"ScaleThatOverflows",
     {"--scale=99999999999999999999"},
     2,
     "--scale takes a whole number from 1 to 16, not '99999999999999999999'",
     DEFAULTS},
    {"NegativeScale",
     {"--scale", "-2"},
     2,
     "--scale takes a whole number from 1 to 16, not '-2'",
     DEFAULTS},
    {"ScaleWithAPlus",
     {"--scale", "+2"},
     2,
     "--scale takes a whole number from 1 to 16, not '+2'",
     DEFAULTS},
    {"FractionalScale",
     {"--scale", "1.5"},
     2,
     "--scale takes a whole number from 1 to 16, not '1.5'",
     DEFAULTS},
    {"ScaleInWords",
     {"--scale", "two"},
     2,
     "--scale takes a whole number from 1 to 16, not 'two'",
     DEFAULTS},
    {"ScaleWithASpace",
     {"--scale", "2 "},
     2,
     "--scale takes a whole number from 1 to 16, not '2 '",
     DEFAULTS},
    {"EmptyScaleAfterEquals",
     {"--scale="},
     2,
     "--scale takes a whole number from 1 to 16, not ''",
     DEFAULTS},
    {"ScaleTakingTheNextOption",
     {"--scale", "--window"},
     2,
     "--scale takes a whole number from 1 to 16, not '--window'",
     DEFAULTS},
    {"NegativeDisplay",
     {"--display", "-1"},
     2,
     "--display takes a whole number from 0 to 255, not '-1'",
     DEFAULTS},
    {"DisplayAboveTheLast",
     {"--display", "256"},
     2,
     "--display takes a whole number from 0 to 255, not '256'",
     DEFAULTS},
    {"DisplayByName",
     {"--display", "HDMI-1"},
     2,
     "--display takes a whole number from 0 to 255, not 'HDMI-1'",
     DEFAULTS},
    {"ValueForAnOptionWithout", {"--window=yes"}, 2, "--window takes no value", DEFAULTS},
    {"ValueForHelp", {"--help=all"}, 2, "--help takes no value", DEFAULTS},
    {"ScalingOfAnotherName",
     {"--scaling", "smooth"},
     2,
     "--scaling takes sharp or whole, not 'smooth'",
     DEFAULTS},
    {"ScalingInCapitals",
     {"--scaling=Sharp"},
     2,
     "--scaling takes sharp or whole, not 'Sharp'",
     DEFAULTS},
    {"EmptyScaling", {"--scaling="}, 2, "--scaling takes sharp or whole, not ''", DEFAULTS},
    {"ScalingWithoutItsValue",
     {"--scaling"},
     2,
     "--scaling needs a value: --scaling WAY",
     DEFAULTS},
    {"ScalingTwice",
     {"--scaling", "whole", "--scaling", "whole"},
     2,
     "--scaling is given twice",
     DEFAULTS},
    {"ScalingSharpThenScale",
     {"--scaling", "sharp", "--scale", "2"},
     2,
     "--scale N scales by whole numbers: it cannot go with --scaling sharp",
     DEFAULTS},
    {"ScaleThenScalingSharp",
     {"--scale", "2", "--scaling=sharp"},
     2,
     "--scale N scales by whole numbers: it cannot go with --scaling sharp",
     DEFAULTS},
    {"WindowAndFullScreen",
     {"--window", "--fullscreen"},
     2,
     "--window and --fullscreen cannot go together",
     DEFAULTS},
    {"FullScreenAndWindow",
     {"--fullscreen", "--window"},
     2,
     "--window and --fullscreen cannot go together",
     DEFAULTS},
    {"WindowTwice", {"--window", "--window"}, 2, "--window is given twice", DEFAULTS},
    {"ScaleTwice", {"--scale", "2", "--scale=3"}, 2, "--scale is given twice", DEFAULTS},
    {"RecordWithoutItsFile", {"--record"}, 2, "--record needs a value: --record FILE", DEFAULTS},
    {"ReplayOfNoName", {"--replay="}, 2, "--replay needs a file name", DEFAULTS},
    {"RecordAndReplay",
     {"--record", "a.brec", "--replay", "b.brec"},
     2,
     "--record and --replay cannot go together",
     DEFAULTS},
    {"ReplayAndRecord",
     {"--replay", "b.brec", "--record", "a.brec"},
     2,
     "--record and --replay cannot go together",
     DEFAULTS},
    {"ValueForHashes", {"--hashes=16"}, 2, "--hashes takes no value", DEFAULTS},
    {"WrongCommandLineWithHelp", {"--help", "--bogus"}, 2, "unknown option --bogus", DEFAULTS},
};

// Holds no state of its own: gtest makes a fresh object for each test and row, and the row comes
// from GetParam().
class CommandLineTest : public testing::TestWithParam<CommandLineCase> {
  protected:
    // Builds what main would be given: the program's name in front, then the row's arguments.
    // ScaleAsTheNextArgument becomes {"brinto", "--scale", "2"}, a count of 3. No null pointer
    // follows the last argument, so the callers pass the count along with the data. The tests keep
    // the result in a local, because the array must live as long as the call that reads it.
    std::vector<const char *> Argv() const {
        std::vector<const char *> argv{"brinto"};
        argv.insert(argv.end(), GetParam().arguments.begin(), GetParam().arguments.end());
        return argv;
    }
};

// Compares member by member, so a failure names the option that differs, and the checks after it
// still run. A new option needs a line here, or neither test will look at its value.
void ExpectOptions(const CommandLineOptions &got, const CommandLineOptions &want) {
    EXPECT_EQ(got.screen.start, want.screen.start);
    EXPECT_EQ(got.screen.scaling, want.screen.scaling);
    EXPECT_EQ(got.screen.scale, want.screen.scale);
    EXPECT_EQ(got.screen.display, want.screen.display);
    EXPECT_EQ(got.help, want.help);
    EXPECT_EQ(got.version, want.version);
    // The file names are compared by their text, not by their address. A null pointer means that
    // no file was asked for, and it is turned into a word so that a failure shows it plainly.
    EXPECT_STREQ(got.record != nullptr ? got.record : "(none)",
                 want.record != nullptr ? want.record : "(none)");
    EXPECT_STREQ(got.replay != nullptr ? got.replay : "(none)",
                 want.replay != nullptr ? want.replay : "(none)");
    EXPECT_EQ(got.hashes, want.hashes);
}

// Checks the parser alone, without the printing and the exit code that ReadCommandLine adds.
TEST_P(CommandLineTest, ParsesToItsOptionsOrTheLineThatRefusesIt) {
    const CommandLineCase &c = GetParam();
    const std::vector<const char *> argv = Argv();
    const CommandLine line = ParseCommandLine(static_cast<int>(argv.size()), argv.data());
    // Checked for every row: those that run or ask for help or the version have an empty problem,
    // so an unexpected refusal shows its own line here.
    EXPECT_EQ(line.problem, c.problem);
    // What the options hold after a refusal is left open; only the problem counts then. Rows
    // ending with 0 are compared too, which is how HelpAfterAScale shows that the scale read
    // before --help is kept.
    if (c.exitCode != 2) {
        ExpectOptions(line.options, c.options);
    }
}

// The program's reading: the problem and the usage line on standard error, or the help
// or the version on standard output, or nothing at all when the game runs.
TEST_P(CommandLineTest, EndsWithItsExitCodeAndPrintsWhatItMust) {
    const CommandLineCase &c = GetParam();
    const std::vector<const char *> argv = Argv();
    CommandLineOptions options;
    // 99 lies outside the 1 to 16 that --scale takes, so no command line can produce it, and
    // finding it afterwards proves that the options were left alone.
    options.screen.scale = 99; // changed only when the game is to run
    // Both captures start just before the call and are collected before the first check. gtest
    // prints its failures on standard output, so a check made in between would land in the text
    // under test.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    const int exitCode = ReadCommandLine(static_cast<int>(argv.size()), argv.data(), options);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(exitCode, c.exitCode);
    if (c.exitCode == RUNS) {
        // This also proves that the 99 is overwritten when no scale is given: the row Nothing
        // expects the default scale, not the one the caller had.
        ExpectOptions(options, c.options);
        EXPECT_EQ(out, "");
        EXPECT_EQ(err, "");
        return;
    }
    // Reached with exit codes 0 and 2. In HelpAfterAScale the parser does read a scale of 2, yet
    // the caller's options must still hold 99.
    EXPECT_EQ(options.screen.scale, 99);
    if (c.exitCode == 2) {
        EXPECT_EQ(out, "");
        // For "--bogus" this is the game's file name, ": unknown option --bogus", a line end, the
        // usage and another line end. Usage() itself therefore must not end with one. The macro
        // has to be a string literal, as it is joined to ": " at compile time.
        EXPECT_EQ(err, BRINTO_GAME_FILE ": " + std::string(c.problem) + "\n" + Usage() + "\n");
    } else {
        // The + binds tighter than the ?:, so the line end is added to the version only and
        // HelpText() has to bring its own. Help is asked first, which decides HelpBeforeVersion,
        // where both are set.
        EXPECT_EQ(out, c.options.help ? HelpText() : VersionLine() + "\n");
        EXPECT_EQ(err, "");
    }
}

// Runs each of the two tests above once for every row. The table has to be defined earlier in this
// file, because it is built at start-up in the order of definition and its rows are read here.
INSTANTIATE_TEST_SUITE_P(CommandLines, CommandLineTest, testing::ValuesIn(commandLineCases),
                         CaseName());

// The usage names every option with its value, and the help starts with it and gives
// each option a line of its own; a terminal of 80 columns shows every line whole.
TEST(CommandLineHelp, NamesEveryOptionOnLinesThatFitATerminal) {
    const std::string usage = Usage();
    const std::string help = HelpText();
    // rfind with position 0 can match only at the very start, so a result of 0 means "begins
    // with"; the whole text is printed if it does not.
    EXPECT_EQ(usage.rfind("usage: " BRINTO_GAME_FILE " [", 0), 0u) << usage;
    EXPECT_EQ(help.rfind(usage + "\n", 0), 0u) << help;
    for (const char *option : {"--window", "--fullscreen", "--scaling WAY", "--scale N",
                               "--display N", "--help", "--version"}) {
        // The brackets pin down the whole entry, value included: "[--scale N]" is not satisfied by
        // "[--scaling WAY]".
        EXPECT_NE(usage.find("[" + std::string(option) + "]"), std::string::npos) << option;
        // The line end and two spaces in front demand that the option opens a line of the help.
        // The space behind it keeps a longer name from passing for it.
        EXPECT_NE(help.find("\n  " + std::string(option) + " "), std::string::npos) << option;
    }
    for (const std::string &text : {usage, help}) {
        // getline drops the line end, so only the characters shown are counted, and a last line
        // without a line end is checked as well.
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            EXPECT_LE(line.size(), 80u) << line;
        }
    }
}

// The name is free text with spaces and colons, since it only goes into a failure's trace and
// never becomes part of a gtest name.
struct ScalingCase {
    const char *name;
    video::ScreenOptions options;
    bool whole;
};

// A scale counts as asking for whole numbers even when no scaling was named. Sharp together with a
// scale has no row, as the command line refuses that pair.
const ScalingCase scalingCases[] = {
    {"nothing said: sharp", {}, false},
    {"sharp asked for", {.scaling = video::ScalingAsked::Sharp}, false},
    {"whole asked for", {.scaling = video::ScalingAsked::Whole}, true},
    {"a scale alone: whole", {.scale = 2}, true},
    {"a scale and whole", {.scaling = video::ScalingAsked::Whole, .scale = 1}, true},
};

// One test walks all the rows; the trace tells which row a failure belongs to, and the rows after
// it are still checked.
TEST(WholeNumbersAsked, IsSharpUnlessWholeNumbersAreAskedFor) {
    for (const ScalingCase &c : scalingCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(video::WholeNumbersAsked(c.options), c.whole);
    }
}

} // namespace
