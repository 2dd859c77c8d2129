// The page's side of the backend: canvas, refresh, message box and the end, written
// in the page's own script. Waiting (the refresh, input, the message box) suspends
// the program and gives the browser its turn (ASYNCIFY).
#include "web/web_page.h"

#include <emscripten/emscripten.h>

// The bodies are the page's script, not C++: the formatter leaves them alone.
// clang-format off
EM_JS(bool, WebPageHasCanvas, (), { return !!Module.canvas; });

EM_JS(void, WebPageSetTitle, (const char *title), { document.title = UTF8ToString(title); });

// Both leave the canvas without the frames put on it.
EM_JS(void, WebPageSetCanvasSize, (int width, int height), {
    Module.canvas.width = width;
    Module.canvas.height = height;
    Module.shownFrame = null;
});

EM_JS(void, WebPageClearCanvas, (), {
    Module.canvas.getContext("2d").clearRect(0, 0, Module.canvas.width, Module.canvas.height);
    Module.shownFrame = null;
    if (Module.clearRows) {
        Module.clearRows();
    }
});

EM_JS(bool, WebPageActive, (), { return !document.hidden && document.hasFocus(); });

// The shortest of the latest intervals between the refreshes waited for is the
// display's refresh period: no two refreshes are closer, and a flip that lets
// refreshes pass waits for consecutive ones.
EM_JS(double, WebPageRefreshPeriod, (), {
    const intervals = Module.refreshes ? Module.refreshes.intervals : [];
    return intervals.length > 0 ? Math.min(...intervals) : 0;
});

// A hidden page gets no refresh: the wait ends at once then (with -1), and also when
// the page is hidden while it waits.
EM_ASYNC_JS(double, JsWebPageWaitForRefresh, (), {
    const refreshes = Module.refreshes || (Module.refreshes = {last: 0, intervals: []});
    if (document.hidden) {
        refreshes.last = 0;
        return -1;
    }
    return await new Promise(resolve => {
        const hidden = () => {
            document.removeEventListener("visibilitychange", hidden);
            refreshes.last = 0;
            resolve(-1);
        };
        document.addEventListener("visibilitychange", hidden);
        requestAnimationFrame(at => {
            document.removeEventListener("visibilitychange", hidden);
            if (refreshes.last > 0 && at > refreshes.last) {
                refreshes.intervals.push(at - refreshes.last);
                if (refreshes.intervals.length > 8) {
                    refreshes.intervals.shift();
                }
            }
            refreshes.last = at;
            resolve(at);
        });
    });
});

// One ImageData over the program's memory, made again only when the frame moves or
// changes size: a frame copies pixels and allocates nothing. The canvas keeps what was
// put on it, so a frame puts only its rows [first, end); the whole frame when the
// canvas has lost the earlier ones (its size set, cleared, its context lost and
// restored: shownFrame dropped) or the ImageData is new. The page's scaled picture
// (Module.showRows, where the page has one) is given the same rows.
EM_JS(void, WebPagePutFrame,
      (const std::uint8_t *rgba, int width, int height, int first, int end), {
    let frame = Module.shownFrame;
    if (!frame || frame.at !== rgba || frame.image.width !== width ||
        frame.image.height !== height || frame.image.data.buffer !== HEAPU8.buffer) {
        const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
        frame = Module.shownFrame = {at: rgba, image: new ImageData(pixels, width, height),
                                     context: Module.canvas.getContext("2d")};
        Module.dropShownFrame = Module.dropShownFrame || (() => { Module.shownFrame = null; });
        Module.canvas.addEventListener("contextrestored", Module.dropShownFrame);
        first = 0;
        end = height;
    }
    if (end > first) {
        frame.context.putImageData(frame.image, 0, 0, 0, first, width, end - first);
    }
    if (Module.showRows) {
        Module.showRows(frame.image.data, width, height, first, end);
    }
});

EM_ASYNC_JS(void, JsWebPageWaitForInput, (int milliseconds), {
    await new Promise(resolve => {
        const timer = setTimeout(resolve, milliseconds);
        Module.wakeProgram = () => {
            clearTimeout(timer);
            resolve();
        };
    });
    Module.wakeProgram = null;
});

EM_JS(void, WebPageWake, (), {
    if (Module.wakeProgram) {
        Module.wakeProgram();
    }
});

// Without a box of the page's own, the browser's alert.
EM_ASYNC_JS(void, JsWebPageMessageBox, (const char *text, const char *caption), {
    const message = UTF8ToString(text);
    const title = UTF8ToString(caption);
    if (Module.showMessageBox) {
        await Module.showMessageBox(title, message);
    } else {
        alert(title + "\n\n" + message);
    }
});

EM_JS(void, WebPageShowCursor, (bool shown), { Module.canvas.style.cursor = shown ? "" : "none"; });

// Without a display of the page's own, the console.
EM_JS(void, WebPageSayProblem, (const char *text), {
    const message = UTF8ToString(text);
    if (Module.sayProblem) {
        Module.sayProblem(message);
    } else {
        console.error(message);
    }
});

EM_JS(void, WebPageProgramEnded, (int exitCode), {
    Module.exitCode = exitCode;
    if (Module.programEnded) {
        Module.programEnded(exitCode);
    }
});

// The latest frames' work in a ring, made once: recording allocates nothing.
EM_JS(void, WebPageRecordFrame, (double workMilliseconds, double now), {
    const stats = Module.frameStats ||
                  (Module.frameStats = {frames: 0, workMs: 0, firstFrameAt: now,
                                        recentWorkMs: new Float64Array(1024)});
    stats.recentWorkMs[stats.frames % stats.recentWorkMs.length] = workMilliseconds;
    stats.frames += 1;
    stats.workMs += workMilliseconds;
});
// clang-format on

// The waits are imports of their own (ASYNCIFY's), reached through these.
extern "C" {

double WebPageWaitForRefresh() {
    return JsWebPageWaitForRefresh();
}

void WebPageWaitForInput(int milliseconds) {
    JsWebPageWaitForInput(milliseconds);
}

void WebPageMessageBox(const char *text, const char *caption) {
    JsWebPageMessageBox(text, caption);
}

} // extern "C"
