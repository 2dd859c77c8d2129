// Debugger output: the text unchanged on standard error, then to the backend. What
// standard error cannot take at once (a full pipe, a reader gone, a full disk) is
// dropped: a trace line never blocks the program and never ends it.
#include "control.h"
#include "model/video.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace {

// Pieces of at most PIPE_BUF bytes, each written only when the descriptor is ready:
// a pipe that is not full takes such a piece whole without waiting.
void WriteWithoutWaiting(const char *text, std::size_t length) {
    while (length > 0) {
        pollfd target{STDERR_FILENO, POLLOUT, 0};
        // Ready means room and a reader: a pipe whose reader is gone answers POLLERR.
        if (poll(&target, 1, 0) != 1 || target.revents != POLLOUT) {
            return;
        }
        ssize_t written = write(STDERR_FILENO, text, std::min<std::size_t>(length, PIPE_BUF));
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            return;
        }
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

} // namespace

extern "C" void WINAPI OutputDebugStringA(LPCSTR text) {
    if (host::Refused(host::Op::OutputDebugStringA)) {
        return;
    }
    host::Record(host::Op::OutputDebugStringA, nullptr, 1);
    if (text == nullptr) {
        return;
    }
    WriteWithoutWaiting(text, std::strlen(text));
    video::DebugText(text);
}
