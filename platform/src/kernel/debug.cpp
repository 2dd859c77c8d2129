// Debugger output: the text unchanged on standard error, then to the backend.
#include "control.h"
#include "video.h"

#include <cstdio>

extern "C" void WINAPI OutputDebugStringA(LPCSTR text) {
    if (host::Refused("OutputDebugStringA")) {
        return;
    }
    host::Record("OutputDebugStringA", nullptr, 1);
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
    video::DebugText(text);
}
