// Whole runs of the game through WinMain on the headless platform for the replay tests:
// a scripted player gives input through the test control at a look at the message
// queue (where a backend's input reaches the core), the clock moves on as at 60 Hz
// after each frame, and every presented frame's hash is kept.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// `act` runs at the `look`-th look at the queue after frame `frame` (1: the first).
struct Action {
    int frame;
    int look;
    std::function<void()> act;
};
using Script = std::vector<Action>;

// The player of the recordings: the title, Space, steering in every direction, a loss
// of every surface, a minimise and restore, another program taking the screen, S back
// to the title, Space again, and Esc.
const Script &PlayerScript();
// Keys pressed and the window asked to close, none of which a replay may take.
const Script &NoiseScript();

// Thrown from the look at the queue after `frame`: a run killed there.
struct KilledRun : std::runtime_error {
    KilledRun() : std::runtime_error("killed") {}
};
Action KillAfter(int frame);

struct GameRun {
    int exitCode = -1;
    std::vector<std::uint64_t> hashes; // one a presented frame
};

// From a fresh platform and the game's state at load, `start` (which starts a recording
// or a replay) and then WinMain with the script, until WinMain returns; the session's
// end makes the exit code. The hashes are kept in `run` as the frames come, so that
// they are there when the run ends by an exception. The hooks are gone again
// afterwards, however it ended.
void RunGame(const Script &script, const std::function<void()> &start, GameRun &run);
GameRun RunGame(const Script &script, const std::function<void()> &start);

// This process's own folder (ending in '/') in GoogleTest's temporary directory, so
// that runs of these tests side by side (other build trees, other checkouts) never
// share a file, and a path for a file of this test in it.
const std::string &TempFolder();
std::string TempPath(const std::string &name);

// What a replay that cannot go on throws in these tests, instead of ending the process.
struct ReplayStopped : std::runtime_error {
    ReplayStopped(int code, const std::string &line) : std::runtime_error(line), exitCode(code) {}
    int exitCode;
};

// Starting a recording at `path`, or a replay of it (which throws ReplayStopped).
std::function<void()> Recording(const std::string &path);
std::function<void()> Replay(const std::string &path);
// Records the player's run at `path`, with the actions of `extra` besides.
GameRun RecordPlayer(const std::string &path, const Script &extra = {});
