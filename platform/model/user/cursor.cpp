// The cursor over the window and the system's stock icon and arrow cursor.
#include "user/windows_state.h"

#include "control.h"
#include "model/video.h"

namespace {

// Distinct, never-dereferenced values: the one icon and the one cursor there are.
const auto APPLICATION_ICON = reinterpret_cast<HICON>(0x7F00);
const auto ARROW_CURSOR = reinterpret_cast<HCURSOR>(0x7F01);

HCURSOR currentCursor = ARROW_CURSOR;

} // namespace

namespace host {

bool CursorHidden() {
    return currentCursor == nullptr;
}

void ResetCursor() {
    currentCursor = ARROW_CURSOR;
}

} // namespace host

extern "C" {

HCURSOR WINAPI SetCursor(HCURSOR cursor) {
    if (host::Refused(host::Op::SetCursor)) {
        return nullptr;
    }
    host::Record(host::Op::SetCursor, nullptr, 1);
    HCURSOR previous = currentCursor;
    currentCursor = cursor;
    video::ShowCursor(cursor != nullptr);
    return previous;
}

HICON WINAPI LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (host::Refused(host::Op::LoadIconA)) {
        return nullptr;
    }
    bool stock = instance == nullptr && name == IDI_APPLICATION;
    return host::RecordValue(host::Op::LoadIconA, stock ? APPLICATION_ICON : nullptr);
}

HCURSOR WINAPI LoadCursorA(HINSTANCE instance, LPCSTR name) {
    if (host::Refused(host::Op::LoadCursorA)) {
        return nullptr;
    }
    bool stock = instance == nullptr && name == IDC_ARROW;
    return host::RecordValue(host::Op::LoadCursorA, stock ? ARROW_CURSOR : nullptr);
}

} // extern "C"
