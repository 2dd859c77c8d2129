// The window manager check: Xlib's calls are taken from the libX11 that SDL has
// loaded already, so the program links no X11 library of its own (and builds where
// SDL has no X11 at all).
#include "sdl/window_manager.h"

#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <dlfcn.h>

#include <cstdio>

namespace {

template <typename Function> Function *XlibCall(void *xlib, const char *name) {
    return reinterpret_cast<Function *>(dlsym(xlib, name));
}

bool HasWindowManager(void *xlib, Display *display) {
    auto *internAtom = XlibCall<decltype(XInternAtom)>(xlib, "XInternAtom");
    auto *selectionOwner = XlibCall<decltype(XGetSelectionOwner)>(xlib, "XGetSelectionOwner");
    auto *windowProperty = XlibCall<decltype(XGetWindowProperty)>(xlib, "XGetWindowProperty");
    auto *release = XlibCall<decltype(XFree)>(xlib, "XFree");
    if (!internAtom || !selectionOwner || !windowProperty || !release) {
        return true; // unknown: as if there were one
    }
    const int screen = DefaultScreen(display);
    char selection[32];
    std::snprintf(selection, sizeof selection, "WM_S%d", screen);
    if (selectionOwner(display, internAtom(display, selection, False)) != None) {
        return true;
    }
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char *value = nullptr;
    const int status = windowProperty(display, RootWindow(display, screen),
                                      internAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1,
                                      False, XA_WINDOW, &type, &format, &count, &after, &value);
    if (value) {
        release(value);
    }
    return status != Success || count > 0;
}

} // namespace

bool OnBareX11Screen(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) {
        return false;
    }
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    if (!xlib) {
        return false;
    }
    const bool bare = !HasWindowManager(xlib, info.info.x11.display);
    dlclose(xlib);
    return bare;
}

#else

bool OnBareX11Screen(SDL_Window *) {
    return false;
}

#endif
