// The page's program: the platform's start-up calls WinMain as on the host (the
// module, no previous instance, an empty command line, the normal show command), and
// tells the page the exit code when it returns. The runtime itself cannot: WinMain
// returns long after the browser's call to main has given way (ASYNCIFY).
#include "web/web_page.h"

#include <windows.h>

int main() {
    char commandLine[] = "";
    const int exitCode = WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
    WebPageProgramEnded(exitCode);
    return exitCode;
}
