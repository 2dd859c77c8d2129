// Recording and replaying a run of the game (docs/recording.md), for the programs and
// the tests. A recording holds every answer the outside gave the game and every input
// the backend gave the core, in order; a replay gives them back in place of the
// backend's, so the game makes the same frames on any backend.
#pragma once

#include <string>

namespace host {

// Starts writing to `path` (made anew): the header at once, then each record as it
// comes, written out at every flip. False, with one line in *error, when the file
// cannot be made.
bool StartRecording(const char *path, std::string *error);

// Reads the recording at `path` whole and checks it; then the answers and input come
// from it until it ends or the window is closed (which goes to the game, and live
// answers follow). False, with one line naming the file in *error, when the file
// cannot be read or is not a recording this build can replay.
bool StartReplay(const char *path, std::string *error);

// What a replay that cannot go on does: past the end of its recording (exit code 0)
// or out of step with it (2). The default writes `line` on standard error and exits
// with the code; another function may instead end the run its own way, and must not
// return.
using ReplayStop = void (*)(int exitCode, const std::string &line);
void SetReplayStop(ReplayStop stop);

// From now on each frame presented prints a line on standard output: its number (1
// for the first) and its hash (pixels/frame_hash.h) in 16 hexadecimal digits. The
// same run gives the same lines live, recorded and replayed on every backend.
void PrintFrameHashes(bool on);

// The end of the run, after WinMain: a recording is written out and closed; a replay
// whose game ended before its recording did says so on standard error and makes the
// exit code 2. Otherwise the exit code is the game's.
int EndSession(int exitCode);

} // namespace host
