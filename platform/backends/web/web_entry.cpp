// The page's program: the platform's start-up calls WinMain as on the host (the
// module, no previous instance, an empty command line, the normal show command), and
// tells the page the exit code when it returns. The runtime itself cannot: WinMain
// returns long after the browser's call to main has given way (ASYNCIFY). Before
// that, the run the page's address asks for (page.js) is started: --record FILE,
// --replay FILE, --hashes, the files in the page's own memory, and --scaling NAME, the
// picture's way of scaling (sharp unless the page asks for whole). A bad one is said on
// the page, and the program ends with exit code 2.
#include "model/video.h"
#include "web/web_fit.h"
#include "web/web_page.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

int CannotRun(const std::string &error) {
    std::fprintf(stderr, "%s\n", error.c_str());
    WebPageSayProblem(error.c_str());
    WebPageProgramEnded(2);
    return 2;
}

} // namespace

int main(int argc, char **argv) {
    video::RunRecording run;
    pixels::Scaling scaling = pixels::Scaling::sharp;
    std::string error;
    for (int i = 1; i < argc; ++i) {
        const bool file = i + 1 < argc;
        if (std::strcmp(argv[i], "--record") == 0 && file) {
            run.record = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0 && file) {
            run.replay = argv[++i];
        } else if (std::strcmp(argv[i], "--hashes") == 0) {
            run.hashes = true;
        } else if (std::strcmp(argv[i], "--scaling") == 0 && file) {
            if (!WebScalingNamed(argv[++i], &scaling, &error)) {
                return CannotRun(error);
            }
        }
    }
    WebOfferPictureFit(scaling);
    if (!host::StartSession(run, &error)) {
        return CannotRun(error);
    }
    char commandLine[] = "";
    const int exitCode =
        host::EndSession(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
    WebPageProgramEnded(exitCode);
    return exitCode;
}
