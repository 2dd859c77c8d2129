// Keyboard input injected with SendInput, then the queue pumped so that the
// system has taken it in before the test asks for the key state.
#include "tests/conformance/key_input.h"

#include <windows.h>

namespace {

void Send(int vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = static_cast<WORD>(vk);
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyA(static_cast<UINT>(vk), MAPVK_VK_TO_VSC));
    input.ki.dwFlags = flags;
    SendInput(1, &input, sizeof(input));
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageA(&message);
    }
}

} // namespace

void PressKey(int vk) {
    Send(vk, 0);
}

void ReleaseKey(int vk) {
    Send(vk, KEYEVENTF_KEYUP);
}
