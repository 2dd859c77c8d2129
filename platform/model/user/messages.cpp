// The message queue: posted messages in order, the quit message only once nothing
// else waits, peeking without removing, dispatch to the window's procedure.
#include "user/windows_state.h"

#include "control.h"
#include "replay/answers.h"
#include "model/video.h"

#include <deque>

namespace {

// Keeps posted messages in a deque and a requested quit as a flag beside it. PostToQueue appends,
// and PeekMessageA and GetMessageA both draw through TakeMessage after calling host::PumpInput.
// DispatchMessageA then hands a taken message to SendToWindow, which calls the window's procedure
// directly without touching the queue.
std::deque<MSG> queue;
// A flag and not a queue entry: a second PostQuitMessage before the first is taken only replaces
// the code, and a single WM_QUIT comes out.
bool quitPending = false;
int quitCode = 0;

bool Matches(const MSG &msg, HWND window, UINT filterMin, UINT filterMax) {
    if (window != nullptr && msg.hwnd != window) {
        return false;
    }
    // Both bounds zero mean no filter; otherwise the range includes both ends, so WM_CLOSE to
    // WM_CLOSE passes that message alone.
    return (filterMin == 0 && filterMax == 0) ||
           (msg.message >= filterMin && msg.message <= filterMax);
}

// The first message that passes the filter, removed when `remove` is set.
bool TakeMessage(MSG *msg, HWND window, UINT filterMin, UINT filterMax, bool remove) {
    // Oldest match first; messages that fail the filter keep their places for a later call.
    for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (Matches(*it, window, filterMin, filterMax)) {
            *msg = *it;
            if (remove) {
                queue.erase(it);
            }
            return true;
        }
    }
    // Reached when no queued message passes the filter, even if others still wait. The quit is
    // matched with a null window, so a window filter does not hold it back, but a message range
    // without WM_QUIT does.
    if (quitPending &&
        Matches(MSG{nullptr, WM_QUIT, 0, 0, 0, {0, 0}}, nullptr, filterMin, filterMax)) {
        *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(quitCode), 0, host::AnswerTicks(), {0, 0}};
        // Peeking without removal leaves the flag set, so the next call finds the quit again.
        if (remove) {
            quitPending = false;
        }
        return true;
    }
    return false;
}

} // namespace

namespace host {

bool PostToQueue(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // A null window is accepted: such a message is queued, but DispatchMessageA delivers it to
    // nobody.
    if (window != nullptr && !IsLiveWindow(window)) {
        return false;
    }
    queue.push_back(MSG{window, message, wParam, lParam, AnswerTicks(), {0, 0}});
    return true;
}

bool MessageWaiting() {
    return !queue.empty() || quitPending;
}

void ResetMessages() {
    queue.clear();
    quitPending = false;
    quitCode = 0;
}

} // namespace host

extern "C" {

BOOL WINAPI PeekMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax, UINT remove) {
    if (host::Refused(host::Op::PeekMessageA)) {
        return FALSE;
    }
    host::PumpInput();
    // TakeMessage writes through msg, so null has to be ruled out first; the answer is then FALSE.
    bool found =
        msg != nullptr && TakeMessage(msg, window, filterMin, filterMax, (remove & PM_REMOVE) != 0);
    return host::RecordValue<BOOL>(host::Op::PeekMessageA, found);
}

// Headless, an empty queue can never fill: then the answer is -1, the platform's
// error result, at once instead of waiting for ever.
BOOL WINAPI GetMessageA(LPMSG msg, HWND window, UINT filterMin, UINT filterMax) {
    HRESULT fault;
    if (host::Intercept(host::Op::GetMessageA, nullptr, &fault)) {
        host::Record(host::Op::GetMessageA, nullptr, -1);
        return -1;
    }
    if (msg == nullptr) {
        host::Record(host::Op::GetMessageA, nullptr, -1);
        return -1;
    }
    for (;;) {
        host::PumpInput();
        // A waiting message that fails the filter does not end the loop; only a match or a false
        // AnswerWait does.
        if (TakeMessage(msg, window, filterMin, filterMax, true)) {
            // The message is filled in for WM_QUIT too, so the caller can read the exit code from
            // wParam after the 0.
            BOOL result = msg->message == WM_QUIT ? 0 : 1;
            host::Record(host::Op::GetMessageA, nullptr, result);
            return result;
        }
        if (!host::AnswerWait()) {
            host::Record(host::Op::GetMessageA, nullptr, -1);
            return -1;
        }
    }
}

// Character messages are not produced: nothing here reads them.
BOOL WINAPI TranslateMessage(const MSG *msg) {
    if (host::Refused(host::Op::TranslateMessage)) {
        return FALSE;
    }
    BOOL keyMessage = msg != nullptr && (msg->message == WM_KEYDOWN || msg->message == WM_KEYUP);
    host::Record(host::Op::TranslateMessage, nullptr, keyMessage);
    return keyMessage;
}

LRESULT WINAPI DispatchMessageA(const MSG *msg) {
    if (host::Refused(host::Op::DispatchMessageA)) {
        return 0;
    }
    LRESULT result = 0;
    if (msg != nullptr && msg->hwnd != nullptr) {
        // If the window was destroyed after the message was posted, SendToWindow finds no record
        // and the result is 0.
        result = host::SendToWindow(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    }
    host::Record(host::Op::DispatchMessageA, nullptr, static_cast<HRESULT>(result));
    return result;
}

BOOL WINAPI PostMessageA(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (host::Refused(host::Op::PostMessageA)) {
        return FALSE;
    }
    return host::RecordValue<BOOL>(host::Op::PostMessageA,
                                   host::PostToQueue(window, message, wParam, lParam));
}

void WINAPI PostQuitMessage(int exitCode) {
    if (host::Refused(host::Op::PostQuitMessage)) {
        return;
    }
    host::Record(host::Op::PostQuitMessage, nullptr, 1);
    quitPending = true;
    quitCode = exitCode;
}

} // extern "C"
