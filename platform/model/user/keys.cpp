// Keys: what the backends report (a holder's key down, repeated or up) folded into the
// program's virtual keys, their asynchronous state and their messages. Per virtual
// key, the state is down now and pressed since the last query of that key; the query
// answers both bits and clears the second. The keys the program has queried are
// remembered, so that a backend can leave the others to its system.
#include "user/windows_state.h"

#include "control.h"
#include "replay/answers.h"
#include "model/video.h"

#include <cstring>

namespace {

constexpr int KEYS = 256;
constexpr BYTE KEY_DOWN = 1;
constexpr BYTE KEY_PRESSED = 2;
BYTE keyState[KEYS];
bool held[host::KEY_HOLDERS][KEYS]; // by holder and key as reported (sided)
int holders[KEYS];                  // by virtual key: how many reported keys hold it
bool polled[KEYS];

bool IsKey(int vk) {
    return vk >= 0 && vk < KEYS;
}

bool IsHolder(int holder) {
    return holder >= 0 && holder < host::KEY_HOLDERS;
}

void Post(UINT message, int vk, LPARAM lParam) {
    HWND window = host::MainWindow();
    if (window != nullptr) {
        host::PostToQueue(window, message, static_cast<WPARAM>(vk), lParam);
    }
}

// Repeat count 1; a repeat carries the previous-state bit, a release also the
// transition bit.
constexpr LPARAM DOWN_LPARAM = 1;
constexpr LPARAM REPEAT_LPARAM = 1 | LPARAM{1} << 30;
constexpr LPARAM UP_LPARAM = static_cast<LPARAM>(0xC0000001u);

} // namespace

namespace host {

int GenericVirtualKey(int vk) {
    switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT:
        return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL:
        return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU:
        return VK_MENU;
    default:
        return vk;
    }
}

void KeyInput(int holder, int key, bool down) {
    if (!IsHolder(holder) || !IsKey(key) ||
        !TakeInput({down ? StepKind::KeyDown : StepKind::KeyUp,
                    static_cast<std::uint32_t>(holder) << 8 | static_cast<std::uint32_t>(key)})) {
        return;
    }
    const int vk = GenericVirtualKey(key);
    bool &holds = held[holder][key];
    if (!down) {
        if (holds) {
            holds = false;
            if (--holders[vk] == 0) {
                keyState[vk] &= static_cast<BYTE>(~KEY_DOWN);
                Post(WM_KEYUP, vk, UP_LPARAM);
            }
        }
        return;
    }
    if (holds || holders[vk] > 0) {
        if (!holds) {
            holds = true;
            ++holders[vk];
        }
        Post(WM_KEYDOWN, vk, REPEAT_LPARAM);
        return;
    }
    holds = true;
    holders[vk] = 1;
    keyState[vk] |= KEY_DOWN | KEY_PRESSED;
    Post(WM_KEYDOWN, vk, DOWN_LPARAM);
}

void ReleaseKeys(int holder) {
    if (!IsHolder(holder)) {
        return;
    }
    for (int key = 0; key < KEYS; ++key) {
        if (held[holder][key]) {
            KeyInput(holder, key, false);
        }
    }
}

bool HeldBy(int holder, int key) {
    return IsHolder(holder) && IsKey(key) && held[holder][key];
}

bool KeyPolled(int vk) {
    return IsKey(vk) && polled[vk];
}

void ResetKeys() {
    std::memset(keyState, 0, sizeof keyState);
    std::memset(held, 0, sizeof held);
    std::memset(holders, 0, sizeof holders);
    std::memset(polled, 0, sizeof polled);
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
        polled[vk] = true;
        result = static_cast<SHORT>(((keyState[vk] & KEY_DOWN) ? 0x8000 : 0) |
                                    ((keyState[vk] & KEY_PRESSED) ? 1 : 0));
        keyState[vk] &= static_cast<BYTE>(~KEY_PRESSED);
    }
    host::Record(host::Op::GetAsyncKeyState, nullptr, static_cast<HRESULT>(result));
    return result;
}
