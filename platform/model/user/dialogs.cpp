// Message boxes and rectangles.
#include "control.h"
#include "model/video.h"

extern "C" {

// The owner window and the style are ignored, so the answer is IDOK whatever buttons were asked
// for, or 0 when the call is refused.
int WINAPI MessageBoxA(HWND, LPCSTR text, LPCSTR caption, UINT) {
    if (host::Refused(host::Op::MessageBoxA)) {
        return 0;
    }
    // Recorded before the box is shown, so the log has the call while it is up.
    host::Record(host::Op::MessageBoxA, nullptr, IDOK);
    video::ShowMessageBox(text != nullptr ? text : "", caption != nullptr ? caption : "Error");
    return IDOK;
}

BOOL WINAPI SetRect(LPRECT rect, int left, int top, int right, int bottom) {
    if (host::Refused(host::Op::SetRect)) {
        return FALSE;
    }
    if (rect == nullptr) {
        return host::RecordValue<BOOL>(host::Op::SetRect, FALSE);
    }
    *rect = RECT{left, top, right, bottom};
    return host::RecordValue<BOOL>(host::Op::SetRect, TRUE);
}

} // extern "C"
