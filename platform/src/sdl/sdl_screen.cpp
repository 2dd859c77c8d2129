// Window, renderer and streaming texture; each present converts the indices through
// the palette straight into the locked texture.
#include "sdl/sdl_screen.h"

#include "sdl/indexed_to_argb.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_Window *window = nullptr;
SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
int textureWidth = 0;
int textureHeight = 0;
std::uint32_t argbLookup[256];
bool cursorShown = true;

void Fail(const char *what) {
    std::fprintf(stderr, "brinto: %s: %s\n", what, SDL_GetError());
}

// Without a display SDL falls back to drivers that show nothing; those only when they
// are asked for by name (SDL_VIDEODRIVER), as tests do.
bool ShowsOnADisplay() {
    const char *driver = SDL_GetCurrentVideoDriver();
    const bool invisible = driver == nullptr || SDL_strcmp(driver, "offscreen") == 0 ||
                           SDL_strcmp(driver, "dummy") == 0;
    return !invisible || SDL_GetHint(SDL_HINT_VIDEODRIVER) != nullptr;
}

// The texture and the renderer's logical size follow the picture's size.
bool FitTexture(int width, int height) {
    if (texture && width == textureWidth && height == textureHeight) {
        return true;
    }
    if (texture) {
        SDL_DestroyTexture(texture);
    }
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (!texture) {
        Fail("no texture");
        return false;
    }
    textureWidth = width;
    textureHeight = height;
    SDL_RenderSetLogicalSize(renderer, width, height);
    return true;
}

} // namespace

bool SdlOpenScreen(const char *title) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // Closing the window is a close request to the game, not the end of SDL.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The backend minimises the window itself when it loses the screen.
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Fail("no display");
        return false;
    }
    if (!ShowsOnADisplay()) {
        SDL_SetError("no display to show the window on");
        Fail("no display");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 640, 480,
                              SDL_WINDOW_FULLSCREEN_DESKTOP);
    if (!window) {
        Fail("no window");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer || !FitTexture(640, 480)) {
        if (!renderer) {
            Fail("no renderer");
        }
        SdlCloseScreen();
        return false;
    }
    SDL_StopTextInput();
    SDL_ShowCursor(cursorShown ? SDL_ENABLE : SDL_DISABLE);
    return true;
}

void SdlCloseScreen() {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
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
    if (!renderer || !FitTexture(width, height)) {
        return;
    }
    void *pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture, nullptr, &pixels, &texturePitch) != 0) {
        return;
    }
    BuildArgbLookup(palette, argbLookup);
    ConvertIndexedToArgb(indices, pitch, argbLookup, pixels, texturePitch, width, height);
    SDL_UnlockTexture(texture);
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}

// Kept for a window opened later; SDL hides the cursor over its own windows only.
void SdlShowCursor(bool shown) {
    cursorShown = shown;
    if (window) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
    }
}
