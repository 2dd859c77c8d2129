// The host program's entry: the platform's start-up calls WinMain with the module,
// no previous instance, an empty command line and the normal show command, and its
// result is the exit code. Before that the process's own environment is made sane
// (standard input, output and error are open, and a reader that went away ends no
// one), and the backend reads the program's own command line, which may end the
// program at once. A recording asked for is started, or a replay (a recording that
// cannot be made or read ends the program with exit code 2), and ended after WinMain.
#include "video.h"

#include <windows.h>

#include <cstdio>
#include <string>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

namespace {

// A descriptor 0, 1 or 2 left closed by the caller would be the next file opened
// (the display connection, a bitmap file) and receive the trace lines; /dev/null
// takes its place first. open gives the lowest free descriptor: the closed one.
void OpenStandardDescriptors() {
    for (int descriptor = 0; descriptor <= 2; ++descriptor) {
        if (fcntl(descriptor, F_GETFD) == -1) {
            int opened = open("/dev/null", O_RDWR);
            if (opened > 2) {
                close(opened);
            }
        }
    }
}

} // namespace

int main(int argc, char **argv) {
    OpenStandardDescriptors();
    // A closed pipe makes the write fail instead: the trace line is dropped.
    signal(SIGPIPE, SIG_IGN);
    int exitCode = 0;
    video::RunRecording recording;
    if (!video::ReadProgramOptions(argc, argv, &exitCode, &recording)) {
        return exitCode;
    }
    std::string error;
    if (!host::StartSession(recording, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 2;
    }
    char commandLine[] = "";
    return host::EndSession(
        WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
}
