// The page's program: it runs as program/program.h says, with the arguments the page's
// address asks for (page.js: --record FILE, --replay FILE, --hashes, the files in the
// page's own memory, --scaling WAY), and tells the page the exit code when it ends.
// The runtime itself cannot: WinMain returns long after the browser's call to main has
// given way (ASYNCIFY). A wrong command line (a bad ?scaling) is said on the page too.
#include "program/options.h"
#include "program/program.h"
#include "web/web_page.h"

int main(int argc, char **argv) {
    const CommandLine line = ParseCommandLine(argc, argv);
    if (!line.problem.empty()) {
        WebPageSayProblem(line.problem.c_str());
    }
    const int exitCode = RunProgram(argc, argv);
    WebPageProgramEnded(exitCode);
    return exitCode;
}
