// The page's program: the platform's start-up calls WinMain as on the host (the
// module, no previous instance, an empty command line, the normal show command), and
// tells the page the exit code when it returns. The runtime itself cannot: WinMain
// returns long after the browser's call to main has given way (ASYNCIFY). Before
// that, the run the page's address asks for (page.js) is started: --record FILE,
// --replay FILE, --hashes, the files in the page's own memory.
#include "model/video.h"
#include "web/web_page.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

int main(int argc, char **argv) {
    video::RunRecording run;
    for (int i = 1; i < argc; ++i) {
        const bool file = i + 1 < argc;
        if (std::strcmp(argv[i], "--record") == 0 && file) {
            run.record = argv[++i];
        } else if (std::strcmp(argv[i], "--replay") == 0 && file) {
            run.replay = argv[++i];
        } else if (std::strcmp(argv[i], "--hashes") == 0) {
            run.hashes = true;
        }
    }
    std::string error;
    if (!host::StartSession(run, &error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        WebPageProgramEnded(2);
        return 2;
    }
    char commandLine[] = "";
    const int exitCode =
        host::EndSession(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
    WebPageProgramEnded(exitCode);
    return exitCode;
}
