// Window life, full screen and window, and the present path's dispatch.
#include "sdl/sdl_screen.h"

#include "sdl/picture_fit.h"
#include "sdl/present_choice.h"
#include "sdl/present_surface.h"
#include "sdl/present_texture.h"
#include "sdl/window_manager.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_Window *window = nullptr;
PresentPath path = PresentPath::WindowSurface;
bool fullScreen = true;
int pictureWidth = 640;
int pictureHeight = 480;
bool cursorShown = true;

void Fail(const char *what) {
    std::fprintf(stderr, "brinto: %s: %s\n", what, SDL_GetError());
}

// What was looked for, and what to set, in plain words.
void SayNoDisplay() {
    const char *x11 = SDL_getenv("DISPLAY");
    const char *wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, "brinto: no display to show the game on (%s)\n", SDL_GetError());
    std::fprintf(stderr, "brinto: looked for an X11 display (%s%s) and a Wayland display (%s%s)\n",
                 x11 ? "DISPLAY=" : "DISPLAY is not set", x11 ? x11 : "",
                 wayland ? "WAYLAND_DISPLAY=" : "WAYLAND_DISPLAY is not set",
                 wayland ? wayland : "");
    std::fprintf(stderr, "brinto: start it from a desktop session, or set DISPLAY (X11, e.g. "
                         "DISPLAY=:0) or WAYLAND_DISPLAY (Wayland), or name SDL's video driver "
                         "in SDL_VIDEODRIVER\n");
}

// Without a display SDL falls back to drivers that show nothing; those only when they
// are asked for by name (SDL_VIDEODRIVER), as tests do.
bool ShowsOnADisplay() {
    const char *driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
                           SDL_strcmp(driver, "dummy") == 0;
    return !invisible || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
}

bool OpenPresentPath() {
    TellPresentPath();
    if (path == PresentPath::WindowSurface) {
        if (SurfacePresentOpen(window)) {
            return true;
        }
        std::fprintf(stderr, "brinto: presenting through a texture instead\n");
        path = PresentPath::Texture;
    }
    return TexturePresentOpen(window);
}

// A window of the picture times the largest whole number that fits the display's
// usable area with the window's frame, centred there.
void ShowAsWindow() {
    SDL_SetWindowFullscreen(window, 0);
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_Rect usable{0, 0, pictureWidth, pictureHeight};
    SDL_GetDisplayUsableBounds(display < 0 ? 0 : display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    const int scale =
        WholeScale(usable.w - left - right, usable.h - top - bottom, pictureWidth, pictureHeight);
    SDL_SetWindowSize(window, pictureWidth * scale, pictureHeight * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display < 0 ? 0 : display));
}

} // namespace

bool SdlOpenScreen(const char *title) {
    // Closing the window is a close request to the game, not the end of SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The backend minimises the window itself when it loses the screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    path = ChoosePresentPath();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SayNoDisplay();
        return false;
    }
    if (!ShowsOnADisplay()) {
        SDL_SetError("only SDL's %s driver, which shows nothing", SDL_GetCurrentVideoDriver());
        SayNoDisplay();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    // Shown only once the present path is open: a renderer may replace the window it
    // is made for, and a window replaced while shown can miss its full-screen state.
    // Made the size of the screen at its corner; full screen asked for only where a
    // window manager would answer (on a bare X server the window already is it).
    SDL_Rect screen{0, 0, 640, 480};
    SDL_GetDisplayBounds(0, &screen);
    window = SDL_CreateWindow(title, screen.x, screen.y, screen.w, screen.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        Fail("no window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    if (!OnBareX11Screen(window)) {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullScreen = true;
    pictureWidth = 640;
    pictureHeight = 480;
    if (!OpenPresentPath()) {
        SdlCloseScreen();
        return false;
    }
    SDL_ShowWindow(window);
    SDL_StopTextInput();
    SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void SdlCloseScreen() {
    SurfacePresentClose();
    TexturePresentClose();
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

SDL_Window *SdlWindow() {
    return window;
}

void SdlPresent(const std::uint8_t *indices, int pitch, int width, int height,
                const PALETTEENTRY *palette) {
    if (!window) {
        return;
    }
    pictureWidth = width;
    pictureHeight = height;
    if (path == PresentPath::WindowSurface) {
        SurfacePresent(window, indices, pitch, width, height, palette);
    } else {
        TexturePresent(indices, pitch, width, height, palette);
    }
}

void SdlToggleFullScreen() {
    if (!window) {
        return;
    }
    if (fullScreen) {
        ShowAsWindow();
    } else {
        SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
    }
    fullScreen = !fullScreen;
    SdlRepaint();
}

bool SdlFullScreen() {
    return fullScreen;
}

void SdlRepaint() {
    SurfacePresentRepaint();
}

// Kept for a window opened later; SDL hides the cursor over its own windows only.
void SdlShowCursor(bool shown) {
    cursorShown = shown;
    if (window) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
}
