// The Linux program's entry: the process's own environment is made sane (standard
// input, output and error are open, and a reader that went away ends no one), then the
// program runs as program/program.h says, and its result is the exit code.
#include "program/program.h"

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
    return RunProgram(argc, argv);
}
