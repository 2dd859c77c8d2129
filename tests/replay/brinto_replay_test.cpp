// brinto_replay as a program: the same hash of each frame as the recorded run, frames
// chosen as PNG, --until; a killed run's recording stops with its frame count; every
// kind of broken file, and a wrong command line, ends with one line and exit code 2,
// never a crash or a hang.
#include "case_name.h"
#include "our_programs.h"
#include "replay_run.h"

#include "host/testing.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// Far longer than any of these replays takes, even under the sanitizers.
constexpr auto PATIENCE = std::chrono::seconds(120);

// exitCode stays -1 when the program could not be started, hung or died of a signal. The tests
// here expect 0 or 2, so none takes such a run for a good one.
struct Ran {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// A file that cannot be opened reads as an empty string, not as an error; the PNG test relies on
// this for a frame that must not be written.
std::string ReadFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The stream is a temporary that ends with the statement, so the bytes are flushed and the file
// closed before a program is started on it.
void WriteFile(const std::string &path, const std::string &bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Runs brinto_replay with `arguments` in `directory`; a run that outlasts PATIENCE is
// killed and fails the test as a hang.
Ran RunTool(const std::vector<std::string> &arguments, const std::string &directory) {
    // Files rather than pipes: nothing reads while the child runs, and a full pipe would block it
    // until it counted as a hang. A second run in the same test reuses both paths, which O_TRUNC
    // empties first.
    const std::string out = TempPath("stdout"), err = TempPath("stderr");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // File actions run in the order they were added, so both output files are opened before the
    // directory changes. Only the child changes directory; this process stays where it is.
    posix_spawn_file_actions_addchdir_np(&actions, directory.c_str());
    Ran ran;
    const pid_t child = SpawnOurProgram(BRINTO_REPLAY, arguments, &actions);
    posix_spawn_file_actions_destroy(&actions);
    if (child < 0) {
        ADD_FAILURE() << "cannot start " << BRINTO_REPLAY;
        return ran;
    }
    const auto deadline = std::chrono::steady_clock::now() + PATIENCE;
    int status = 0;
    // With WNOHANG waitpid gives 0 as long as the child still runs, so the loop can watch the
    // deadline between looks.
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            // Reaps the killed child so that no zombie stays behind. This wait may block, since
            // SIGKILL cannot be caught or ignored.
            waitpid(child, &status, 0);
            ADD_FAILURE() << "brinto_replay hangs";
            return ran;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(WIFEXITED(status)) << "brinto_replay did not exit (signal "
                                   << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << ")";
    ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    ran.out = ReadFile(out);
    ran.err = ReadFile(err);
    return ran;
}

Ran RunTool(const std::vector<std::string> &arguments) {
    return RunTool(arguments, TempFolder());
}

// The lines brinto_replay --hashes prints for these hashes.
std::string HashLines(const std::vector<std::uint64_t> &hashes, std::size_t count) {
    std::string lines;
    // The longest line takes 39 bytes: 20 digits of a 64-bit frame number, a space, 16 hex digits,
    // the newline and the closing zero.
    char line[40];
    // A count beyond the recorded frames stops at the last hash, so a run that was too short shows
    // up as differing text and not as a read past the end.
    for (std::size_t i = 0; i < count && i < hashes.size(); ++i) {
        // Frames count from 1 and hashes are padded to 16 digits: a second hash of 0xab gives "2
        // 00000000000000ab".
        std::snprintf(line, sizeof line, "%zu %016llx\n", i + 1,
                      static_cast<unsigned long long>(hashes[i]));
        lines += line;
    }
    return lines;
}

// Each test makes a recording of its own by playing the scripted game in this process, then hands
// the file to the separate program. `recorded` holds the hashes to compare with, `bytes` the
// intact file that the broken cases start from.
class BrintoReplayTest : public ::testing::Test {
  protected:
    void SetUp() override {
        path = TempPath("player.brec");
        recorded = RecordPlayer(path);
        // A fatal failure in SetUp keeps GoogleTest from running the test's body, so no test goes
        // on with a bad recording.
        ASSERT_EQ(recorded.exitCode, 0);
        bytes = ReadFile(path);
        TestReset();
    }

    std::string path;
    GameRun recorded;
    std::string bytes;
};

TEST_F(BrintoReplayTest, PrintsTheHashOfEveryFrameOfTheRecordedRun) {
    const Ran ran = RunTool({path, "--hashes"});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ran.out, HashLines(recorded.hashes, recorded.hashes.size()));
    // The count of frames is looked for on stderr; stdout must hold the hash lines and nothing
    // else, as the exact comparison above demands.
    EXPECT_NE(ran.err.find(std::to_string(recorded.hashes.size()) + " frames"), std::string::npos)
        << ran.err;
}

// The game opens no sound device: the frames' lines are as before, and the mix is that
// of no samples at all, whether the run ends or is stopped.
TEST_F(BrintoReplayTest, PrintsTheMixHashAfterTheFrames) {
    const std::string silent = "mix cbf29ce484222325\n";
    const Ran whole = RunTool({path, "--hashes", "--mix-hash"});
    EXPECT_EQ(whole.exitCode, 0) << whole.err;
    EXPECT_EQ(whole.out, HashLines(recorded.hashes, recorded.hashes.size()) + silent);
    // Without --hashes the mix line stands alone, even when --until ends the run early. The
    // options also stand on both sides of the file name here.
    const Ran stopped = RunTool({"--mix-hash", path, "--until", "30"});
    EXPECT_EQ(stopped.exitCode, 0) << stopped.err;
    EXPECT_EQ(stopped.out, silent);
}

TEST_F(BrintoReplayTest, StopsAfterTheFrameItIsToldTo) {
    const Ran ran = RunTool({"--until", "120", "--hashes", path});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ran.out, HashLines(recorded.hashes, 120));
}

TEST_F(BrintoReplayTest, WritesTheChosenFramesAsPng) {
    const std::string directory = TempPath("frames");
    mkdir(directory.c_str(), 0700);
    // The list after --png ends at the next option. Frame 200 is both chosen and the last to run,
    // so its picture must be written before the replay stops.
    const Ran ran = RunTool({path, "--png", "1", "200", "--until", "200"}, directory);
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    EXPECT_EQ(ran.out, "");
    for (const char *name : {"frame-1.png", "frame-200.png"}) {
        const std::string png = ReadFile(directory + "/" + name);
        // The signature, then IHDR with 640 x 480.
        ASSERT_GT(png.size(), 24u) << name;
        EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n") << name;
        // The width and height follow the 8-byte signature and the chunk's 4-byte length and
        // 4-byte type, hence offset 16. They are big-endian: 0x0280 is 640 and 0x01E0 is 480. The
        // explicit length 8 is needed because the text begins with a zero byte.
        EXPECT_EQ(png.substr(16, 8), std::string("\0\0\x02\x80\0\0\x01\xe0", 8)) << name;
    }
    // Frame 2 was played but not chosen, so its file must not exist, which reads as empty.
    EXPECT_EQ(ReadFile(directory + "/frame-2.png"), "");
}

TEST_F(BrintoReplayTest, AKilledRunStopsAtItsLastFrameWithTheCount) {
    const std::string killed = TempPath("killed.brec");
    EXPECT_THROW(RecordPlayer(killed, {KillAfter(90)}), KilledRun);
    // The exception left the recording open; the reset closes it before another process reads the
    // file.
    TestReset();
    const Ran ran = RunTool({killed, "--hashes"});
    EXPECT_EQ(ran.exitCode, 0) << ran.err;
    // The killed run followed the same script and clock up to frame 90, so its hashes are the
    // first 90 of the whole run.
    EXPECT_EQ(ran.out, HashLines(recorded.hashes, 90));
    // After the game's own trace lines.
    const std::string last =
        killed + ": the recording ends after frame 90; the replay stops there\n";
    // Checked first because the subtraction below would wrap round on a shorter text and substr
    // would throw.
    ASSERT_GE(ran.err.size(), last.size()) << ran.err;
    EXPECT_EQ(ran.err.substr(ran.err.size() - last.size()), last);
}

// A broken file: the recording's bytes changed, and what the one line must say.
struct BrokenCase {
    const char *name;
    std::string (*Break)(const std::string &recording);
    const char *says;
};

// Works on a copy, so the caller's recording stays whole. `at` must lie inside it.
std::string WithByte(std::string bytes, std::size_t at, char value) {
    bytes[at] = value;
    return bytes;
}

// Flipping a bit changes the byte whatever it was, where a fixed value might happen to be there
// already.
std::string Flipped(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 1);
    return bytes;
}

// Where the build version's length is and where the records start.
constexpr std::size_t VERSION_LENGTH_AT = 10;
// One length byte, that many bytes of version text and 8 bytes more: a version of 5 characters
// puts the records at 10 + 1 + 5 + 8 = 24. The cast keeps a length above 127 from turning
// negative.
std::size_t BodyStart(const std::string &bytes) {
    return VERSION_LENGTH_AT + 1 + static_cast<unsigned char>(bytes[VERSION_LENGTH_AT]) + 8;
}

// The header cases change or cut bytes before BodyStart; the record cases add bytes behind a
// complete recording, so the program has to find damage that comes after every good record.
// GarbageRecords keeps the header so that the file gets past it, while Garbage already fails at
// the first bytes.
const BrokenCase BROKEN_CASES[] = {
    {"BadMagic", [](const std::string &b) { return WithByte(b, 0, 'X'); },
     "not a Brinto recording"},
    {"OtherVersion", [](const std::string &b) { return WithByte(b, 8, 2); },
     "recording format version 2, but this build reads version 1"},
    {"OtherAssets", [](const std::string &b) { return Flipped(b, BodyStart(b) - 1); },
     "with other assets"},
    {"EmptyFile", [](const std::string &) { return std::string(); }, "truncated in the header"},
    {"TruncatedInTheMagic", [](const std::string &b) { return b.substr(0, 5); },
     "truncated in the header"},
    {"TruncatedInTheVersion", [](const std::string &b) { return b.substr(0, 12); },
     "truncated in the header"},
    {"TruncatedInTheHash", [](const std::string &b) { return b.substr(0, BodyStart(b) - 3); },
     "truncated in the header"},
    {"BuildVersionNotText",
     [](const std::string &b) { return WithByte(b, VERSION_LENGTH_AT + 1, '\n'); },
     "the build's version is not a short line of text"},
    // A key press whose key is cut off.
    {"TruncatedMidRecord", [](const std::string &b) { return b + "\x88"; },
     "truncated inside a record"},
    {"TruncatedMidNumber", [](const std::string &b) { return b + "\x81\xFF\xFF"; },
     "truncated inside a record"},
    {"RunLengthOverflows", [](const std::string &b) { return b + "\x81\xFF\xFF\xFF\xFF\x7F"; },
     "a run length over 32 bits"},
    {"RunLengthOfSixBytes", [](const std::string &b) { return b + "\x81\x80\x80\x80\x80\x80\x01"; },
     "a run length over 32 bits"},
    {"RunOfOnePump", [](const std::string &b) { return b + "\x81\x01"; },
     "a run of fewer than two pumps"},
    {"TickDifferenceOverflows", [](const std::string &b) { return b + "\x82\xFF\xFF\xFF\xFF\x1F"; },
     "a tick difference over 32 bits"},
    {"UnknownRecord", [](const std::string &b) { return b + "\x9C"; }, "unknown record 0x9C"},
    {"GarbageRecords",
     [](const std::string &b) { return b.substr(0, BodyStart(b)) + std::string(3000, '\xB7'); },
     "unknown record 0xB7"},
    {"Garbage", [](const std::string &) { return std::string(3000, '\xA5'); },
     "not a Brinto recording"},
};

class BrokenRecording : public BrintoReplayTest,
                        public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenRecording, EndsWithOneLineAndExitCodeTwo) {
    const std::string broken = TempPath("broken.brec");
    WriteFile(broken, GetParam().Break(bytes));
    const Ran ran = RunTool({broken, "--hashes"});
    EXPECT_EQ(ran.exitCode, 2);
    // No hash line may come out even where the damage sits at the very end, so the file has to be
    // refused before any frame is printed.
    EXPECT_EQ(ran.out, "");
    EXPECT_EQ(ran.err.find(broken + ": "), 0u) << ran.err;
    EXPECT_NE(ran.err.find(GetParam().says), std::string::npos) << ran.err;
    // Exactly one newline also rules out the game's own trace lines, which a replay that started
    // would add.
    EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << ran.err;
}

INSTANTIATE_TEST_SUITE_P(BrintoReplay, BrokenRecording, ::testing::ValuesIn(BROKEN_CASES),
                         CaseName());

TEST_F(BrintoReplayTest, AMissingFileEndsWithOneLine) {
    const std::string missing = TempPath("missing.brec");
    const Ran ran = RunTool({missing});
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_EQ(ran.err, missing + ": cannot be read (No such file or directory)\n");
}

struct CommandCase {
    const char *name;
    // A placeholder is needed because the table is built before any test has a path.
    std::vector<std::string> arguments; // "REC" stands for the recording
    const char *says;
};

// Frames count from 1, so 0 is refused like a missing number. In PngWithoutNumber the option that
// follows must not be taken for a frame number.
const CommandCase COMMAND_CASES[] = {
    {"NoRecording", {"--hashes"}, "no recording named"},
    {"UnknownOption", {"REC", "--fast"}, "unknown option --fast"},
    {"UntilWithoutNumber", {"REC", "--until"}, "--until takes a frame number (1 or more)"},
    {"UntilZero", {"REC", "--until", "0"}, "--until takes a frame number (1 or more)"},
    {"PngWithoutNumber",
     {"REC", "--png", "--hashes"},
     "--png takes one or more frame numbers (1 or more)"},
    {"TwoRecordings", {"REC", "--hashes", "REC"}, "one recording at a time (REC is a second)"},
};

class WrongCommand : public BrintoReplayTest, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(WrongCommand, EndsWithItsLineAndTheUsage) {
    std::vector<std::string> arguments = GetParam().arguments;
    std::string says = GetParam().says;
    for (std::string &argument : arguments) {
        argument = argument == "REC" ? path : argument;
    }
    // Only TwoRecordings names the file in its message; the real path takes the place of the three
    // letters.
    if (const std::size_t rec = says.find("REC"); rec != std::string::npos) {
        says.replace(rec, 3, path);
    }
    const Ran ran = RunTool(arguments);
    EXPECT_EQ(ran.exitCode, 2);
    EXPECT_EQ(ran.out, "");
    const std::size_t end = ran.err.find('\n');
    // Without a newline `end + 1` would wrap to 0 and the usage check would compare the whole
    // text.
    ASSERT_NE(end, std::string::npos) << ran.err;
    EXPECT_EQ(ran.err.substr(0, end), "brinto_replay: " + says);
    EXPECT_EQ(ran.err.substr(end + 1),
              "usage: brinto_replay FILE [--hashes] [--mix-hash] [--png N...] [--until N]\n");
}

INSTANTIATE_TEST_SUITE_P(BrintoReplay, WrongCommand, ::testing::ValuesIn(COMMAND_CASES),
                         CaseName());

} // namespace
