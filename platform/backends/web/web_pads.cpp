// The pads as the page's navigator.getGamepads() reports them, read into a buffer of
// fixed size whatever a pad claims: the first 31 buttons' pressed bits and the left
// stick, for each of the first PAD_HOLDERS pads.
#include "web/web_pads.h"

#include <emscripten/emscripten.h>

namespace {

// Pad i's pressed buttons (bit n for button n), -1 for no pad of the standard layout
// there; its stick at 2i and 2i + 1.
int padButtons[PAD_HOLDERS];
double padSticks[2 * PAD_HOLDERS];
// Set by the page when a pad comes, cleared when a reading finds none: without a pad
// the pumps read nothing.
int padsMayBeThere = 0;

// clang-format off
EM_JS(void, WebPageReadPads, (int *pressedOut, double *sticksOut, int count), {
    let pads = [];
    try {
        pads = navigator.getGamepads() || [];
    } catch (error) {
        // no Gamepad API here, or not for this page
    }
    for (let i = 0; i < count; ++i) {
        const pad = i < pads.length ? pads[i] : null;
        let pressed = -1;
        let x = 0;
        let y = 0;
        if (pad && pad.connected && pad.mapping === "standard") {
            const buttons = pad.buttons || [];
            const axes = pad.axes || [];
            pressed = 0;
            for (let n = 0; n < Math.min(buttons.length, 31); ++n) {
                if (buttons[n] && buttons[n].pressed) {
                    pressed |= 1 << n;
                }
            }
            x = Number(axes[0]) || 0;
            y = Number(axes[1]) || 0;
        }
        HEAP32[(pressedOut >> 2) + i] = pressed;
        HEAPF64[(sticksOut >> 3) + 2 * i] = x;
        HEAPF64[(sticksOut >> 3) + 2 * i + 1] = y;
    }
});

EM_JS(void, WebPageListenToPads, (int *comes), {
    Module.padComes = () => {
        HEAP32[comes >> 2] = 1;
    };
    window.addEventListener("gamepadconnected", Module.padComes);
});

EM_JS(void, WebPageStopListeningToPads, (), {
    window.removeEventListener("gamepadconnected", Module.padComes);
});
// clang-format on

} // namespace

void WebStartPads() {
    padsMayBeThere = 1;
    WebPageListenToPads(&padsMayBeThere);
}

void WebStopPads() {
    WebPageStopListeningToPads();
}

void WebPollPads() {
    if (padsMayBeThere == 0) {
        return;
    }
    WebPageReadPads(padButtons, padSticks, PAD_HOLDERS);
    bool any = false;
    for (int pad = 0; pad < PAD_HOLDERS; ++pad) {
        const int pressed = padButtons[pad];
        any = any || pressed >= 0;
        if (pressed < 0) {
            host::PadInput(1 + pad, 0, 0, 0);
        } else {
            host::PadInput(1 + pad, static_cast<unsigned>(pressed), padSticks[2 * pad],
                           padSticks[2 * pad + 1]);
        }
    }
    if (!any) {
        padsMayBeThere = 0;
    }
}

void WebReleasePads() {
    for (int pad = 0; pad < PAD_HOLDERS; ++pad) {
        host::ReleaseKeys(1 + pad);
    }
}
