// The host program's entry: the platform's start-up calls WinMain with the module,
// no previous instance, an empty command line and the normal show command, and its
// result is the exit code.
#include <windows.h>

int main() {
    char commandLine[] = "";
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL);
}
