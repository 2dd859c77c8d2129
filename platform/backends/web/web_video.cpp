// The browser backend behind the core's video seam: the screen is the page's canvas,
// a flip is shown at the mode's tick (flip pacing), sound is the page's Web Audio (the
// mix pulled at every pump and present), time is the page's clock, and every
// wait (a sleep, waiting for input, the message box, the refresh, the next frame's
// start) suspends the program and lets the browser run (ASYNCIFY), so WinMain's loop
// runs unchanged.
#include "model/video.h"

#include "web/web_events.h"
#include "web/web_fit.h"
#include "web/web_page.h"
#include "web/web_present.h"
#include "web/web_sound.h"

#include "pacing/flip_pacing.h"

#include <emscripten/emscripten.h>

#include <cstdint>

namespace {

bool screenOpen = false;
// When the latest wait for the program ended: the start of the current frame's work.
double workStart = 0;
host::FlipPacing pacing;

// Milliseconds of the page's clock as the flip pacing counts them.
host::Nanoseconds Nanoseconds(double milliseconds) {
    return static_cast<host::Nanoseconds>(milliseconds * 1e6);
}

// Minimised, the loop polls without pause: each poll of an empty queue waits a little
// for the page's events instead, so that the browser keeps its turn.
constexpr int MINIMIZED_POLL_MS = 50;

// How much earlier than the flip pacing asks the page wakes for the next frame.
constexpr double TIMER_SLACK_MS = 2;

} // namespace

namespace video {

bool OpenScreen(HWND window) {
    if (!screenOpen) {
        if (!WebPageHasCanvas()) {
            return false;
        }
        WebPageSetTitle(host::WindowTitle(window));
        WebStartEvents();
        screenOpen = true;
    }
    return true;
}

void CloseScreen() {
    if (screenOpen) {
        WebStopEvents();
        WebPageClearCanvas();
        screenOpen = false;
    }
}

// The canvas takes any size; the pictures are 8-bit.
bool SetMode(int width, int height, int bitsPerPixel) {
    if (!screenOpen || width <= 0 || height <= 0 || bitsPerPixel != 8) {
        return false;
    }
    WebPageSetCanvasSize(width, height);
    host::StartFlipPacing(pacing, host::MODE_REFRESH_HZ, 0);
    return true;
}

bool OpenSound(std::uint32_t *rate) {
    return WebOpenSound(rate);
}

void CloseSound() {
    WebCloseSound();
}

bool ScreenOwned() {
    return !WebMinimized();
}

// The indices through the palette into the RGBA frame, shown at the refresh that the
// flip pacing picks (the refreshes before the mode's tick are let pass; a hidden page
// shows it at once), then waits until the next frame is due.
void Present(const std::uint8_t *indices, int pitch, int width, int height,
             const PALETTEENTRY *palette) {
    WebPullSound();
    if (!screenOpen) {
        return;
    }
    const pixels::RowRange changed = UpdateRgbaFrame(indices, pitch, width, height, palette);
    const double converted = emscripten_get_now();
    host::FlipReady(pacing, Nanoseconds(converted));
    double refresh = WebPageWaitForRefresh();
    while (refresh >= 0) {
        host::SetRefreshPeriod(pacing, Nanoseconds(WebPageRefreshPeriod()));
        if (host::RefreshShowsFlip(pacing, Nanoseconds(refresh))) {
            break;
        }
        refresh = WebPageWaitForRefresh();
    }
    const double shownFrom = emscripten_get_now();
    WebPagePutFrame(RgbaFrame(), width, height, changed.first, changed.end);
    const double shown = emscripten_get_now();
    WebPageRecordFrame((converted - workStart) + (shown - shownFrom), shown);
    // The next frame starts just before its tick. The page's timers fire late, now and
    // then by milliseconds: it wakes a little earlier than the pacing asks, and a late
    // wake-up is not taken for the frame's cost (which would make every frame start
    // early).
    const host::Nanoseconds start =
        host::FlipShown(pacing, Nanoseconds(refresh >= 0 ? refresh : shownFrom));
    const double early = static_cast<double>(start) / 1e6 - TIMER_SLACK_MS - emscripten_get_now();
    if (early >= 1) {
        emscripten_sleep(static_cast<unsigned>(early));
    }
    workStart = emscripten_get_now();
    host::FrameStarted(pacing, Nanoseconds(workStart));
}

void PumpEvents() {
    WebWatchSound();
    WebPullSound();
    if (screenOpen && WebMinimized() && !host::MessageWaiting()) {
        WebPageWaitForInput(MINIMIZED_POLL_MS);
        workStart = emscripten_get_now();
        host::FrameStarted(pacing, Nanoseconds(workStart));
    }
    WebPumpEvents();
}

bool WaitForEvents() {
    WebPageWaitForInput(MINIMIZED_POLL_MS);
    workStart = emscripten_get_now();
    host::FrameStarted(pacing, Nanoseconds(workStart));
    return true;
}

// The page's clock (performance.now, milliseconds since the page's navigation).
DWORD Ticks() {
    return static_cast<DWORD>(static_cast<std::uint64_t>(emscripten_get_now()));
}

void Sleep(DWORD milliseconds) {
    emscripten_sleep(milliseconds);
    workStart = emscripten_get_now();
}

// The program waits until the box is closed; keys meanwhile are the box's.
void ShowMessageBox(const char *text, const char *caption) {
    WebSetModal(true);
    WebPageMessageBox(text, caption);
    WebSetModal(false);
    workStart = emscripten_get_now();
    host::FrameStarted(pacing, Nanoseconds(workStart));
}

// The core has already written the text to standard error: the page's console.
void DebugText(const char *) {}

void ShowCursor(bool shown) {
    if (screenOpen) {
        WebPageShowCursor(shown);
    }
}

// The page is the browser's to size: the program's screen options have nothing to choose.
// The page's room is its own: of the options only the way of scaling counts.
void UseScreenOptions(const ScreenOptions &options) {
    WebOfferPictureFit(WholeNumbersAsked(options) ? pixels::Scaling::whole : pixels::Scaling::sharp,
                       options.scale);
}

} // namespace video
