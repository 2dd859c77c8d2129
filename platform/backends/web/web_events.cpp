// Page events to the core's key state and window messages. The browser calls the
// callbacks only while the program waits (ASYNCIFY); they queue what happened, and
// WebPumpEvents delivers it in order. Hiding the page or taking its focus away is
// minimising the window: every surface is lost and WM_ACTIVATE says minimised;
// coming back restores. Keys held at that moment are released, since their release
// would never arrive.
#include "web/web_events.h"

#include "model/video.h"
#include "web/web_keys.h"
#include "web/web_page.h"

#include <emscripten/html5.h>

namespace {

enum class Kind { KeyDown, KeyUp, StateChanged, MouseMoved };

struct Event {
    Kind kind;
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
bool held[256]; // by key as the page reports it: Shift, Ctrl and Alt by side

// Shift, Ctrl and Alt are one key each to the program: down while either side is.
struct SidedKey {
    int generic;
    int left;
    int right;
};
constexpr SidedKey sidedKeys[] = {
    {VK_SHIFT, VK_LSHIFT, VK_RSHIFT},
    {VK_CONTROL, VK_LCONTROL, VK_RCONTROL},
    {VK_MENU, VK_LMENU, VK_RMENU},
};

void Enqueue(Kind kind, int vk) {
    if (queueCount < QUEUE_SIZE) {
        queue[(queueStart + queueCount) % QUEUE_SIZE] = Event{kind, vk};
        ++queueCount;
    }
    WebPageWake();
}

EM_BOOL OnKey(int eventType, const EmscriptenKeyboardEvent *event, void *) {
    if (modal) {
        return EM_FALSE;
    }
    const int vk = VirtualKeyOf(event->code, event->key);
    if (vk == 0) {
        return EM_FALSE;
    }
    Enqueue(eventType == EMSCRIPTEN_EVENT_KEYDOWN ? Kind::KeyDown : Kind::KeyUp, vk);
    return GameReadsKey(vk) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnFocus(int, const EmscriptenFocusEvent *, void *) {
    Enqueue(Kind::StateChanged, 0);
    return EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent *, void *) {
    Enqueue(Kind::StateChanged, 0);
    return EM_FALSE;
}

EM_BOOL OnMouseMove(int, const EmscriptenMouseEvent *, void *) {
    Enqueue(Kind::MouseMoved, 0);
    return EM_FALSE;
}

bool Held(int generic) {
    for (const SidedKey &key : sidedKeys) {
        if (key.generic == generic) {
            return held[key.left] || held[key.right];
        }
    }
    return held[generic];
}

int GenericOf(int vk) {
    for (const SidedKey &key : sidedKeys) {
        if (vk == key.left || vk == key.right) {
            return key.generic;
        }
    }
    return vk;
}

// A key that goes down while already down repeats its key-down message, marked as
// already down (bit 30), and leaves the key state as it is.
void DeliverKey(int vk, bool down) {
    const int generic = GenericOf(vk);
    const bool wasDown = Held(generic);
    held[vk] = down;
    const bool isDown = Held(generic);
    if (isDown != wasDown) {
        host::KeyEvent(generic, isDown);
    } else if (down) {
        PostMessageA(host::MainWindow(), WM_KEYDOWN, static_cast<WPARAM>(generic),
                     1 | LPARAM{1} << 30);
    }
}

void DeliverState() {
    const bool nowMinimized = !WebPageActive();
    if (nowMinimized == minimized) {
        return;
    }
    minimized = nowMinimized;
    if (minimized) {
        for (int vk = 0; vk < 256; ++vk) {
            if (held[vk]) {
                DeliverKey(vk, false);
            }
        }
        host::LoseAllSurfaces();
    }
    host::Activate(minimized);
}

} // namespace

void WebStartEvents() {
    queueStart = 0;
    queueCount = 0;
    modal = false;
    minimized = false;
    for (bool &key : held) {
        key = false;
    }
    const char *window = EMSCRIPTEN_EVENT_TARGET_WINDOW;
    emscripten_set_keydown_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_keyup_callback(window, nullptr, EM_TRUE, OnKey);
    emscripten_set_focus_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_blur_callback(window, nullptr, EM_TRUE, OnFocus);
    emscripten_set_visibilitychange_callback(nullptr, EM_TRUE, OnVisibility);
    emscripten_set_mousemove_callback(window, nullptr, EM_TRUE, OnMouseMove);
    listening = true;
    // A page opened in the background starts minimised.
    Enqueue(Kind::StateChanged, 0);
}

void WebStopEvents() {
    if (listening) {
        emscripten_html5_remove_all_event_listeners();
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
            DeliverKey(event.vk, event.kind == Kind::KeyDown);
            break;
        case Kind::StateChanged:
            DeliverState();
            break;
        case Kind::MouseMoved:
            host::CursorOverWindow();
            break;
        }
    }
}

bool WebMinimized() {
    return minimized;
}

void WebSetModal(bool open) {
    modal = open;
}
