// The run around WinMain: options, the controls table, session, the game, the
// session's end.
#include "program/program.h"

#include "host/session.h"
#include "model/video.h"
#include "program/options.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

// Starts the recording or the replay the options ask for, and the frames' hashes; false,
// with one line naming the file in *error, when the recording cannot be made or is not
// one this build can replay.
bool StartSession(const CommandLineOptions &options, std::string *error) {
    if ((options.record != nullptr && !host::StartRecording(options.record, error)) ||
        (options.replay != nullptr && !host::StartReplay(options.replay, error))) {
        return false;
    }
    host::PrintFrameHashes(options.hashes);
    return true;
}

} // namespace

int RunProgram(int argc, const char *const *argv) {
    CommandLineOptions options;
    const int endsAtOnce = ReadCommandLine(argc, argv, options);
    if (endsAtOnce >= 0) {
        return endsAtOnce;
    }
    controls::Problem problem;
    if (!host::ReadControls(&problem)) {
        std::fprintf(stderr, "brinto: the controls table cannot be read: line %d: %s\n",
                     problem.line, problem.reason);
        return 2;
    }
    video::UseScreenOptions(options.screen);
    std::string error;
    if (!StartSession(options, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    char commandLine[] = "";
    return host::EndSession(
        WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
}
