// What the backend asks of the page, in the page's own script (EM_JS). The page
// gives the module a canvas (Module.canvas), and may give a message box
// (Module.showMessageBox(caption, text), a promise settled when it is closed), a
// problem display (Module.sayProblem(text)) and an end display
// (Module.programEnded(exitCode)).
#pragma once

#include <cstdint>

extern "C" {

// Whether the page has a canvas to show the game on.
bool WebPageHasCanvas();
// The page's title: the caption of the window the screen belongs to.
void WebPageSetTitle(const char *title);
// Sets the canvas's own size in pixels (the display mode).
void WebPageSetCanvasSize(int width, int height);
// Clears the canvas (and the page's scaled picture, Module.clearRows): the screen given
// back shows nothing of the game.
void WebPageClearCanvas();
// Whether the page is shown and has the focus: the game's window is not minimised.
bool WebPageActive();

// Waits for the display's next refresh (requestAnimationFrame) and returns its time
// (the callback's timestamp, milliseconds on the page's clock); while the page is
// hidden, where no refresh comes, returns a negative number at once.
double WebPageWaitForRefresh();
// The display's refresh period as the refreshes waited for show it (the shortest of
// the latest intervals between them, in milliseconds), 0 until two have come.
double WebPageRefreshPeriod();
// Shows width x height RGBA pixels (4 bytes each, rows back to back) on the canvas,
// where only rows [first, end) differ from the pixels of the call before (none when
// first == end): those are put, or every row when the canvas no longer holds the
// earlier ones; the page's scaled picture, where it draws one, is given the same rows
// (Module.showRows(pixels, width, height, first, end)). The pixels must stay where they
// are between calls: the page keeps a view of them.
void WebPagePutFrame(const std::uint8_t *rgba, int width, int height, int first, int end);

// Waits until the page reports input or a change of state (WebPageWake), or at most
// `milliseconds`.
void WebPageWaitForInput(int milliseconds);
void WebPageWake();

// Shows the message box and waits until it is closed.
void WebPageMessageBox(const char *text, const char *caption);
void WebPageShowCursor(bool shown);

// Says on the page why the program cannot run (a bad part of the page's address).
void WebPageSayProblem(const char *text);
// The program has ended with this exit code.
void WebPageProgramEnded(int exitCode);

// Figures of the frames for the page to read (Module.frameStats): the frame count,
// the sum of the frames' own work in milliseconds (waiting for the refresh left out)
// and that of each of the latest 1024 frames (recentWorkMs, frame n at n % 1024), and
// the time of the first frame since the page's navigation.
void WebPageRecordFrame(double workMilliseconds, double now);

} // extern "C"
