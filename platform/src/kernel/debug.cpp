// Debugger output: the text unchanged on standard error, then to the backend.
#include "control.h"
#include "video.h"

#include <cstdio>

extern "C" void WINAPI OutputDebugStringA(LPCSTR text) {
    if (host::Refused(host::Op::OutputDebugStringA)) {
        return;
    }
    host::Record(host::Op::OutputDebugStringA, nullptr, 1);
    if (text == nullptr) {
        return;
    }
    std::fputs(text, stderr);
    std::fflush(stderr);
    video::DebugText(text);
}
