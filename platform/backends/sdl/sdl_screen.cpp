// Window life, full screen and window, and the present path's dispatch.
#include "sdl/sdl_screen.h"

#include "pixels/picture_fit.h"
#include "sdl/present_choice.h"
#include "sdl/present_surface.h"
#include "sdl/present_texture.h"
#include "sdl/screen_picture.h"
#include "sdl/shown_frame.h"
#include "sdl/window_manager.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

bool videoStarted = false;
std::string windowTitle;
SDL_Window *window = nullptr;
PresentPath path = PresentPath::WindowSurface;
bool fullScreen = true;
// The mode's size (SetMode's), which the window and the present path are opened for;
// then each frame's.
int pictureWidth = 0;
int pictureHeight = 0;
bool cursorShown = true;
video::ScreenOptions options;

void Fail(const char *what) {
    std::fprintf(stderr, BRINTO_GAME_FILE ": %s: %s\n", what, SDL_GetError());
}

// What was looked for, and what to set, in plain words.
void SayNoDisplay() {
    const char *x11 = SDL_getenv("DISPLAY");
    const char *wayland = SDL_getenv("WAYLAND_DISPLAY");
    std::fprintf(stderr, BRINTO_GAME_FILE ": no display to show the game on (%s)\n",
                 SDL_GetError());
    std::fprintf(
        stderr,
        BRINTO_GAME_FILE ": looked for an X11 display (%s%s) and a Wayland display (%s%s)\n",
        x11 ? "DISPLAY=" : "DISPLAY is not set", x11 ? x11 : "",
        wayland ? "WAYLAND_DISPLAY=" : "WAYLAND_DISPLAY is not set", wayland ? wayland : "");
    std::fprintf(stderr, BRINTO_GAME_FILE
                 ": start it from a desktop session, or set DISPLAY (X11, e.g. "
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
        std::fprintf(stderr, BRINTO_GAME_FILE ": presenting through a texture instead\n");
        path = PresentPath::Texture;
    }
    return TexturePresentOpen(window, pictureWidth, pictureHeight);
}

// The scaling the command line asked for.
pixels::Scaling Scaling() {
    return video::WholeNumbersAsked(options) ? pixels::Scaling::whole : pixels::Scaling::sharp;
}

// The whole number the picture is shown at in an area: the one asked for where it
// fits, else the largest that fits (said, since it is not what was asked for).
int ScaleFor(int areaWidth, int areaHeight, int display, const char *area) {
    const int fits = pixels::WholeScale(areaWidth, areaHeight, pictureWidth, pictureHeight);
    if (options.scale == 0) {
        return fits;
    }
    if (options.scale > fits) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE
                     ": --scale %d does not fit %s of display %d (%d x %d): the picture "
                     "is shown at scale %d\n",
                     options.scale, area, display, areaWidth, areaHeight, fits);
        return fits;
    }
    return options.scale;
}

// A window of the picture times the whole number asked for, or the largest that fits
// the display's usable area with the window's frame, centred there.
void ShowAsWindow() {
    SDL_SetWindowFullscreen(window, 0);
    const int display = std::max(SDL_GetWindowDisplayIndex(window), 0);
    SDL_Rect usable{0, 0, pictureWidth, pictureHeight};
    SDL_GetDisplayUsableBounds(display, &usable);
    int top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    const int scale =
        ScaleFor(usable.w - left - right, usable.h - top - bottom, display, "the usable area");
    SDL_SetWindowSize(window, pictureWidth * scale, pictureHeight * scale);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                          SDL_WINDOWPOS_CENTERED_DISPLAY(display));
}

// The display asked for, or the first where there is no such display (said).
int ChosenDisplay() {
    const int count = SDL_GetNumVideoDisplays();
    if (options.display == 0 || options.display < count) {
        return options.display;
    }
    if (count <= 1) {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE
                     ": there is no display %d, only display 0: showing the game there\n",
                     options.display);
    } else {
        std::fprintf(stderr,
                     BRINTO_GAME_FILE
                     ": there is no display %d, only displays 0 to %d: showing the game on "
                     "display 0\n",
                     options.display, count - 1);
    }
    return 0;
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
    videoStarted = true;
    windowTitle = title;
    return true;
}

bool SdlSetMode(int width, int height) {
    if (!videoStarted) {
        return false;
    }
    pictureWidth = width;
    pictureHeight = height;
    if (window) {
        return true;
    }
    // Shown only once the present path is open: a renderer may replace the window it
    // is made for, and a window replaced while shown can miss its full-screen state.
    // Made the size of its display's screen at its corner; full screen asked for only
    // where a window manager would answer (on a bare X server the window already is it).
    const int display = ChosenDisplay();
    SDL_Rect screen{0, 0, width, height};
    SDL_GetDisplayBounds(display, &screen);
    window = SDL_CreateWindow(windowTitle.c_str(), screen.x, screen.y, screen.w, screen.h,
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window) {
        Fail("no window");
        SdlCloseScreen();
        return false;
    }
    fullScreen = options.start != video::StartScreen::Window;
    if (!fullScreen) {
        ShowAsWindow();
    } else {
        ScaleFor(screen.w, screen.h, display, "the screen");
        if (!OnBareX11Screen(window)) {
            SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
        }
    }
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
    ForgetShownFrame();
    SurfacePresentClose();
    TexturePresentClose();
    if (window) {
        SDL_DestroyWindow(window);
        window = nullptr;
    }
    if (videoStarted) {
        videoStarted = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

bool SdlScreenStarted() {
    return videoStarted;
}

void SdlUseOptions(const video::ScreenOptions &given) {
    options = given;
}

SDL_Window *SdlWindow() {
    return window;
}

void SdlPresent(const std::uint8_t *indices, int pitch, int width, int height,
                const PALETTEENTRY *palette) {
    if (!window || width <= 0 || height <= 0 || pitch < width) {
        return;
    }
    pictureWidth = width;
    pictureHeight = height;
    const FrameChange &change = TakeShownFrame(indices, pitch, width, height, palette);
    if (path == PresentPath::WindowSurface) {
        SurfacePresent(window, indices, pitch, width, height, palette, change, Scaling(),
                       options.scale);
    } else {
        TexturePresent(indices, pitch, width, height, palette, change, Scaling(), options.scale);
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
