// Asynchronous key state: per virtual key, down now and pressed since the last query
// of that key; the query answers both bits and clears the second.
#include "user/windows_state.h"

#include "control.h"
#include "video.h"

#include <cstring>

namespace {

constexpr BYTE KEY_DOWN = 1;
constexpr BYTE KEY_PRESSED = 2;
BYTE keyState[256];

bool IsKey(int vk) {
    return vk >= 0 && vk < 256;
}

} // namespace

namespace host {

void KeyEvent(int vk, bool down) {
    if (!IsKey(vk)) {
        return;
    }
    if (down) {
        keyState[vk] |= KEY_DOWN | KEY_PRESSED;
    } else {
        keyState[vk] &= static_cast<BYTE>(~KEY_DOWN);
    }
    HWND window = MainWindow();
    if (window != nullptr) {
        // Repeat count 1; a release also carries the previous-state and transition bits.
        PostToQueue(window, down ? WM_KEYDOWN : WM_KEYUP, static_cast<WPARAM>(vk),
                    down ? 1 : static_cast<LPARAM>(0xC0000001u));
    }
}

void ResetKeys() {
    std::memset(keyState, 0, sizeof keyState);
}

} // namespace host

extern "C" SHORT WINAPI GetAsyncKeyState(int vk) {
    HRESULT fault;
    if (host::Intercept(host::Op::GetAsyncKeyState, nullptr, &fault)) {
        host::Record(host::Op::GetAsyncKeyState, nullptr, 0);
        return 0;
    }
    SHORT result = 0;
    if (IsKey(vk)) {
        result = static_cast<SHORT>(((keyState[vk] & KEY_DOWN) ? 0x8000 : 0) |
                                    ((keyState[vk] & KEY_PRESSED) ? 1 : 0));
        keyState[vk] &= static_cast<BYTE>(~KEY_PRESSED);
    }
    host::Record(host::Op::GetAsyncKeyState, nullptr, static_cast<HRESULT>(result));
    return result;
}
