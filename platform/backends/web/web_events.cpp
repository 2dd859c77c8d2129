// Page events to the core's key state and window messages. The browser calls the
// callbacks only while the program waits (ASYNCIFY); they queue what happened, and
// WebPumpEvents delivers it in order, then reads the game pads. The keyboard, the
// page's controls (touch buttons, the quit box) and each pad are holders of their own.
// The touch buttons are the controls table's: the page makes them when events start.
// Hiding the page or taking its focus away is minimising the window: every surface is
// lost and WM_ACTIVATE says minimised; coming back restores. Keys held at that moment
// are released, since their release would never arrive. F10 is the page's own: it
// downloads a picture of the screen, and the game never sees it.
#include "web/web_events.h"

#include "model/video.h"
#include "web/web_keys.h"
#include "web/web_page.h"
#include "web/web_pads.h"
#include "web/web_picture.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

namespace {

enum class Kind { KeyDown, KeyUp, StateChanged, MouseMoved, Picture };

struct Event {
    Kind kind;
    int holder;
    int vk;
};

// Enough for any burst between two pumps; beyond it events are dropped, as a full
// system queue drops input.
constexpr int QUEUE_SIZE = 256;
Event queue[QUEUE_SIZE];
int queueStart = 0;
int queueCount = 0;

bool listening = false;
bool modal = false;
bool minimized = false;

void Enqueue(Kind kind, int holder, int vk) {
    if (queueCount < QUEUE_SIZE) {
        queue[(queueStart + queueCount) % QUEUE_SIZE] = Event{kind, holder, vk};
        ++queueCount;
    }
    WebPageWake();
}

// clang-format off
// The page's controls report a key through Module.controlKey(vk, down), by its virtual
// key.
EM_JS(void, WebPageOfferControls, (), {
    Module.controlKey = (vk, down) => _WebControlKey(Number(vk) | 0, down ? 1 : 0);
});

EM_JS(void, WebPageWithdrawControls, (), { Module.controlKey = null; });

// One touch control of the controls table, kept until WebPageMakeTouchControls hands
// them all to the page's Module.makeTouchControls.
EM_JS(void, WebPageAddTouchControl, (int vk, const char *name, const char *place, int ask), {
    (Module.touchControls = Module.touchControls || []).push(
        {vk, name: UTF8ToString(name), place: UTF8ToString(place), ask: ask !== 0});
});

EM_JS(void, WebPageMakeTouchControls, (), {
    const list = Module.touchControls || [];
    Module.touchControls = [];
    if (Module.makeTouchControls) {
        Module.makeTouchControls(list);
    }
});
// clang-format on

void OfferTouchControls() {
    const controls::Table &table = host::Controls();
    for (int i = 0; i < table.count; ++i) {
        const controls::Control &control = table.controls[i];
        if (control.place != controls::Place::None) {
            WebPageAddTouchControl(control.vk, control.name, controls::PlaceName(control.place),
                                   control.ask ? 1 : 0);
        }
    }
    WebPageMakeTouchControls();
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent *event, void *) {
    if (modal) {
        return EM_FALSE;
    }
    const int vk = VirtualKeyOf(event->code, event->key);
    if (vk == 0) {
        return EM_FALSE;
    }
    const bool down = eventType == EMSCRIPTEN_EVENT_KEYDOWN;
    if (vk == VK_F10) {
        if (down && !event->repeat) {
            Enqueue(Kind::Picture, 0, 0);
        }
        return EM_TRUE;
    }
    Enqueue(down ? Kind::KeyDown : Kind::KeyUp, host::KEYBOARD_HOLDER, vk);
    return host::KeyPolled(host::GenericVirtualKey(vk)) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent *, void *) {
    Enqueue(Kind::StateChanged, 0, 0);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent *, void *) {
    Enqueue(Kind::StateChanged, 0, 0);
    return EM_FALSE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent *, void *) {
    Enqueue(Kind::MouseMoved, 0, 0);
    return EM_FALSE;
}

void DeliverState() {
    const bool nowMinimized = !WebPageActive();
    if (nowMinimized == minimized) {
        return;
    }
    minimized = nowMinimized;
    if (minimized) {
        host::ReleaseKeys(host::KEYBOARD_HOLDER);
        host::ReleaseKeys(TOUCH_HOLDER);
        WebReleasePads();
        host::LoseAllSurfaces();
    }
    host::Activate(minimized);
}

// Only the keys of the controls table: the page holds no other.
bool IsControlKey(int vk) {
    const controls::Table &table = host::Controls();
    for (int i = 0; i < table.count; ++i) {
        if (table.controls[i].vk == vk) {
            return true;
        }
    }
    return vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT;
}

} // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void WebControlKey(int vk, int down) {
    if (listening && IsControlKey(vk)) {
        Enqueue(down != 0 ? Kind::KeyDown : Kind::KeyUp, TOUCH_HOLDER, vk);
    }
}

void WebStartEvents() {
    queueStart = 0;
    queueCount = 0;
    modal = false;
    minimized = false;
    const char *window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouseMove);
    WebPageOfferControls();
    OfferTouchControls();
    WebStartPads();
    listening = true;
    // A page opened in the background starts minimised.
    Enqueue(Kind::StateChanged, 0, 0);
}

void WebStopEvents() {
    if (listening) {
        emscripten_html5_remove_all_event_listeners();
        WebPageWithdrawControls();
        WebStopPads();
        listening = false;
    }
}

void WebPumpEvents() {
    while (queueCount > 0) {
        const Event event = queue[queueStart];
        queueStart = (queueStart + 1) % QUEUE_SIZE;
        --queueCount;
        switch (event.kind) {
        case Kind::KeyDown:
        case Kind::KeyUp:
            host::KeyInput(event.holder, event.vk, event.kind == Kind::KeyDown);
            break;
        case Kind::StateChanged:
            DeliverState();
            break;
        case Kind::MouseMoved:
            host::CursorOverWindow();
            break;
        case Kind::Picture:
            WebSavePicture();
            break;
        }
    }
    if (listening && !minimized) {
        WebPollPads();
    }
}

bool WebMinimized() {
    return minimized;
}

void WebSetModal(bool open) {
    modal = open;
}
