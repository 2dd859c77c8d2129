// The program's start and end around WinMain, the one both mains call (the Linux
// program's and the page's): the command line read through the one table of options
// (program/options.h), which may end the program at once (the help, the version, a
// wrong command line); the screen options given to the backend; the recording or the
// replay asked for started, and each frame's hash printed if asked (a recording that
// cannot be made or read is said on standard error and ends the program with exit code
// 2); WinMain called as the platform's start-up calls it (the module, no previous
// instance, an empty command line, the normal show command); and the session ended.
#pragma once

// The exit code the program ends with.
int RunProgram(int argc, const char *const *argv);
