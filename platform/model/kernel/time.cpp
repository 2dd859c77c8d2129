// The tick count and the sleep, both kept by the video backend (the tick answered
// through the session, which may record or replay it).
#include "control.h"
#include "replay/answers.h"
#include "model/video.h"

extern "C" {

DWORD WINAPI GetTickCount(void) {
    HRESULT fault;
    if (host::Intercept(host::Op::GetTickCount, nullptr, &fault)) {
        host::Record(host::Op::GetTickCount, nullptr, 0);
        return 0;
    }
    DWORD tick = host::AnswerTicks();
    host::Record(host::Op::GetTickCount, nullptr, 1);
    return tick;
}

void WINAPI Sleep(DWORD milliseconds) {
    HRESULT fault;
    if (host::Intercept(host::Op::Sleep, nullptr, &fault)) {
        host::Record(host::Op::Sleep, nullptr, 0);
        return;
    }
    video::Sleep(milliseconds);
    host::Record(host::Op::Sleep, nullptr, 1);
}

} // extern "C"
