// Presenting through SDL's window surface.
#include "sdl/present_surface.h"

#include "sdl/indexed_to_argb.h"
#include "sdl/picture_fit.h"

#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

SDL_Surface *drawnOn = nullptr; // the surface the bars were last drawn on
bool repaint = true;
std::uint32_t lookup[256];
Clock::duration refreshPeriod = std::chrono::microseconds(16667);
Clock::time_point nextRefresh;

// The display's refresh period, 60 Hz where the display does not tell.
Clock::duration RefreshPeriod(SDL_Window *window) {
    SDL_DisplayMode mode{};
    const int rate = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0
                         ? mode.refresh_rate
                         : 60;
    return std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(1)) / rate;
}

// The texture path waits for the display's refresh (vsync); this one keeps the same
// beat, so that frames come no faster than the screen shows them. A frame later than
// a whole period starts the beat again.
void WaitForRefresh() {
    const Clock::time_point now = Clock::now();
    if (now >= nextRefresh + refreshPeriod) {
        nextRefresh = now;
    }
    std::this_thread::sleep_until(nextRefresh);
    nextRefresh += refreshPeriod;
}

SDL_Surface *WindowSurface(SDL_Window *window) {
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (surface && surface->format->BytesPerPixel != 4) {
        SDL_SetError("the window surface has %d bytes per pixel, not 4",
                     surface->format->BytesPerPixel);
        return nullptr;
    }
    return surface;
}

void ConvertInto(SDL_Surface *surface, const PictureRect &place, const std::uint8_t *indices,
                 int pitch, int width, int height) {
    auto *pixels = static_cast<std::uint8_t *>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y) * surface->pitch + place.x * 4;
    if (place.width % width == 0 && place.width / width == place.height / height &&
        place.height % height == 0) {
        ConvertIndexedScaled(indices, pitch, lookup, pixels, surface->pitch, width, height,
                             place.width / width);
    } else {
        ConvertIndexedResized(indices, pitch, lookup, pixels, surface->pitch, width, height,
                              place.width, place.height);
    }
}

} // namespace

bool SurfacePresentOpen(SDL_Window *window) {
    // The window's own pixels, not a texture that SDL would put in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!WindowSurface(window)) {
        std::fprintf(stderr, "brinto: no window surface: %s\n", SDL_GetError());
        return false;
    }
    refreshPeriod = RefreshPeriod(window);
    nextRefresh = Clock::time_point{};
    SurfacePresentRepaint();
    return true;
}

void SurfacePresentClose() {
    drawnOn = nullptr;
}

void SurfacePresentRepaint() {
    repaint = true;
}

void SurfacePresent(SDL_Window *window, const std::uint8_t *indices, int pitch, int width,
                    int height, const PALETTEENTRY *palette) {
    SDL_Surface *surface = WindowSurface(window);
    if (!surface || width <= 0 || height <= 0) {
        return;
    }
    const PictureRect place = FitPicture(surface->w, surface->h, width, height);
    if (place.width <= 0 || place.height <= 0 || SDL_LockSurface(surface) != 0) {
        return;
    }
    const bool whole = repaint || surface != drawnOn;
    if (whole) {
        SDL_memset4(surface->pixels, SDL_MapRGB(surface->format, 0, 0, 0),
                    static_cast<std::size_t>(surface->pitch / 4) * surface->h);
    }
    for (int i = 0; i < 256; ++i) {
        lookup[i] =
            SDL_MapRGB(surface->format, palette[i].peRed, palette[i].peGreen, palette[i].peBlue);
    }
    ConvertInto(surface, place, indices, pitch, width, height);
    SDL_UnlockSurface(surface);
    WaitForRefresh();
    if (whole) {
        SDL_UpdateWindowSurface(window);
        drawnOn = surface;
        repaint = false;
    } else {
        const SDL_Rect rect{place.x, place.y, place.width, place.height};
        SDL_UpdateWindowSurfaceRects(window, &rect, 1);
    }
}
