// Window classes and windows: registration, creation, showing (which activates the
// window and sends WM_ACTIVATE at once), focus, destruction (which sends WM_DESTROY)
// and the default handling of messages (WM_CLOSE destroys the window).
#include "user/windows_state.h"

#include "control.h"
#include "replay/answers.h"
#include "model/video.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

// Holds registered classes and created windows in two lists and runs window procedures
// synchronously. RegisterClassA stores a procedure, CreateWindowExA copies it into a window's
// record, and SendToWindow looks the record up by handle and calls it. A procedure may re-enter
// these functions and change the lists, so a record pointer must not be used after a message is
// sent.
struct WindowClass {
    std::string name;
    ATOM atom;
    WNDPROC procedure;
};

// A window's own copy of its class's procedure, with its state. `destroying` is set while
// WM_DESTROY is being handled: the window still receives messages then, but cannot be destroyed
// again and no longer counts as the main window.
struct Window {
    HWND handle;
    WNDPROC procedure;
    std::string title;
    bool visible;
    bool destroying;
};

std::vector<WindowClass> classes;
// In order of creation, which MainWindow relies on. Adding or erasing a window can invalidate
// pointers into the vector.
std::vector<Window> windows;
// ResetWindows leaves this counter alone, so handles stay unique across resets too. The first
// handle is 0x10000 + 4 x 1 = 0x10004.
std::uintptr_t nextWindowNumber = 1;
HWND focus = nullptr;

constexpr ATOM FIRST_ATOM = 0xC000;

Window *FindWindowRecord(HWND handle) {
    for (Window &window : windows) {
        if (window.handle == handle) {
            return &window;
        }
    }
    return nullptr;
}

// A class by name (compared without case, as the system does) or by atom.
const WindowClass *FindClass(LPCSTR name) {
    for (const WindowClass &windowClass : classes) {
        // The kind of name is settled first because an atom is a small number in a pointer's
        // place, and strcasecmp would read it as an address.
        if (IS_INTRESOURCE(name) ? windowClass.atom == reinterpret_cast<ULONG_PTR>(name)
                                 : strcasecmp(windowClass.name.c_str(), name) == 0) {
            return &windowClass;
        }
    }
    return nullptr;
}

} // namespace

namespace host {

bool IsLiveWindow(HWND window) {
    return window != nullptr && FindWindowRecord(window) != nullptr;
}

LRESULT SendToWindow(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const Window *record = FindWindowRecord(window);
    if (record == nullptr) {
        return 0;
    }
    // The procedure may create or destroy windows: the record is not used after it.
    WNDPROC procedure = record->procedure;
    return procedure(window, message, wParam, lParam);
}

bool DestroyWindowNow(HWND window) {
    Window *record = FindWindowRecord(window);
    if (record == nullptr || record->destroying) {
        return false;
    }
    // Marked before the message goes out, so a DestroyWindow call from inside the WM_DESTROY
    // handler returns false instead of recursing.
    record->destroying = true;
    SendToWindow(window, WM_DESTROY, 0, 0);
    // Searched again by handle: the procedure may have created or destroyed other windows, leaving
    // `record` dangling.
    std::erase_if(windows, [window](const Window &w) { return w.handle == window; });
    if (focus == window) {
        focus = nullptr;
    }
    return true;
}

// The newest window not being destroyed, or null.
HWND MainWindow() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
        if (!it->destroying) {
            return it->handle;
        }
    }
    return nullptr;
}

// The pointer leads into the window's record, so it must be used before windows are created or
// destroyed.
const char *WindowTitle(HWND window) {
    const Window *record = FindWindowRecord(window);
    return record != nullptr ? record->title.c_str() : "";
}

void Activate(bool minimized) {
    HWND window = MainWindow();
    // The window is tested first, so without one TakeInput is not called. In WM_ACTIVATE the low
    // word of wParam is the activation state and the high word is nonzero for a minimized window:
    // WA_ACTIVE minimized gives 0x10001.
    if (window != nullptr && TakeInput({StepKind::Activate, minimized ? 1u : 0u})) {
        SendToWindow(window, WM_ACTIVATE, WA_ACTIVE | (minimized ? 0x10000u : 0u), 0);
    }
}

void RequestClose() {
    HWND window = MainWindow();
    if (window != nullptr && TakeInput({StepKind::Close})) {
        // Posted, not sent: the close waits behind messages already queued and reaches the
        // procedure when the program dispatches it.
        PostToQueue(window, WM_CLOSE, 0, 0);
    }
}

void CursorOverWindow() {
    HWND window = MainWindow();
    if (window != nullptr && TakeInput({StepKind::Cursor})) {
        SendToWindow(window, WM_SETCURSOR, reinterpret_cast<WPARAM>(window), 0);
    }
}

// Drops the records without sending WM_DESTROY, so no window procedure runs during a reset.
void ResetWindows() {
    classes.clear();
    windows.clear();
    focus = nullptr;
}

} // namespace host

extern "C" {

ATOM WINAPI RegisterClassA(const WNDCLASSA *windowClass) {
    if (host::Refused(host::Op::RegisterClassA)) {
        return 0;
    }
    // A class needs a real string for its name, not an atom, and names differing only in case
    // collide: after "Main", "MAIN" is refused with 0.
    if (windowClass == nullptr || windowClass->lpfnWndProc == nullptr ||
        windowClass->lpszClassName == nullptr || IS_INTRESOURCE(windowClass->lpszClassName) ||
        FindClass(windowClass->lpszClassName) != nullptr) {
        return host::RecordValue<ATOM>(host::Op::RegisterClassA, 0);
    }
    // Classes are never removed singly, so the list's size gives an unused atom: 0xC000 for the
    // first, 0xC001 for the second.
    auto atom = static_cast<ATOM>(FIRST_ATOM + classes.size());
    classes.push_back({windowClass->lpszClassName, atom, windowClass->lpfnWndProc});
    return host::RecordValue(host::Op::RegisterClassA, atom);
}

HWND WINAPI CreateWindowExA(DWORD, LPCSTR className, LPCSTR title, DWORD, int, int, int, int, HWND,
                            HMENU, HINSTANCE, LPVOID) {
    if (host::Refused(host::Op::CreateWindowExA)) {
        return nullptr;
    }
    const WindowClass *windowClass = className == nullptr ? nullptr : FindClass(className);
    if (windowClass == nullptr) {
        return host::RecordValue<HWND>(host::Op::CreateWindowExA, nullptr);
    }
    // Handles are never reused, so a destroyed window's handle stays invalid.
    auto handle = reinterpret_cast<HWND>(0x10000 + 4 * nextWindowNumber++);
    // Starts hidden, so the first ShowWindow that shows it sends WM_ACTIVATE. Creation itself
    // sends no message.
    windows.push_back(
        {handle, windowClass->procedure, title != nullptr ? title : "", false, false});
    return host::RecordValue(host::Op::CreateWindowExA, handle);
}

BOOL WINAPI ShowWindow(HWND window, int command) {
    if (host::Refused(host::Op::ShowWindow)) {
        return FALSE;
    }
    Window *record = FindWindowRecord(window);
    if (record == nullptr) {
        return host::RecordValue<BOOL>(host::Op::ShowWindow, FALSE);
    }
    // Kept in a local because the WM_ACTIVATE handler may destroy the window, and the result is
    // needed afterwards.
    bool wasVisible = record->visible;
    record->visible = command != SW_HIDE;
    // Showing a hidden window activates it before ShowWindow returns.
    if (!wasVisible && record->visible) {
        bool minimized = command == SW_MINIMIZE || command == SW_SHOWMINIMIZED;
        host::SendToWindow(window, WM_ACTIVATE, WA_ACTIVE | (minimized ? 0x10000u : 0u), 0);
    }
    // The result is the previous visibility, not success.
    host::Record(host::Op::ShowWindow, nullptr, wasVisible ? 1 : 0);
    return wasVisible ? TRUE : FALSE;
}

BOOL WINAPI UpdateWindow(HWND window) {
    if (host::Refused(host::Op::UpdateWindow)) {
        return FALSE;
    }
    return host::RecordValue<BOOL>(host::Op::UpdateWindow, host::IsLiveWindow(window));
}

HWND WINAPI SetFocus(HWND window) {
    if (host::Refused(host::Op::SetFocus)) {
        return nullptr;
    }
    // Null is valid and clears the focus; a dead handle leaves the focus as it was.
    if (window != nullptr && !host::IsLiveWindow(window)) {
        return host::RecordValue<HWND>(host::Op::SetFocus, nullptr);
    }
    HWND previous = focus;
    focus = window;
    host::Record(host::Op::SetFocus, nullptr, 1);
    return previous;
}

BOOL WINAPI DestroyWindow(HWND window) {
    if (host::Refused(host::Op::DestroyWindow)) {
        return FALSE;
    }
    return host::RecordValue<BOOL>(host::Op::DestroyWindow, host::DestroyWindowNow(window));
}

LRESULT WINAPI DefWindowProcA(HWND window, UINT message, WPARAM, LPARAM) {
    if (host::Refused(host::Op::DefWindowProcA)) {
        return 0;
    }
    // Closing ends here when a window's procedure passes WM_CLOSE on; one that keeps the message
    // to itself keeps its window.
    if (message == WM_CLOSE) {
        host::DestroyWindowNow(window);
    }
    host::Record(host::Op::DefWindowProcA, nullptr, 0);
    return 0;
}

} // extern "C"
