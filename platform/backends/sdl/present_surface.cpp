// Presenting through SDL's window surface. The surface keeps what was last converted
// into it, so a present converts and sends only what changed: the rows whose indices
// differ from the last present's (a still background with a few moving things
// changes a few rows a frame), everything when the palette, the picture's size or
// place changes, and the black bars only when the surface is new or was lost.
#include "sdl/present_surface.h"

#include "pixels/indexed_to_argb.h"
#include "pixels/picture_fit.h"
#include "pixels/sharp_scale.h"
#include "sdl/sdl_pacing.h"

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// What the window surface shows: the shown frame (shown_frame.h), converted into this
// surface at this place.
struct Shown {
    SDL_Surface *surface = nullptr; // with its pixels and size below; null: nothing
    void *pixels = nullptr;
    int surfaceWidth = 0;
    int surfaceHeight = 0;
    pixels::PictureRect place{};
};

Shown shown;
// Everything is drawn at the next present: the surface was lost or resized, or a
// present did not reach it.
bool repaint = true;
std::uint32_t lookup[256];
// The sharp scaling's weights for the picture's size and its place's.
pixels::SharpTables sharpTables;
std::vector<SDL_Rect> changed; // the rectangles of one present's changed rows
// The refreshes of this path's own clock, which no vertical blank tells: they count
// from when the path was opened.
host::Nanoseconds refreshPhase = 0;

SDL_Surface *WindowSurface(SDL_Window *window) {
    SDL_Surface *surface = SDL_GetWindowSurface(window);
    if (surface && surface->format->BytesPerPixel != 4) {
        SDL_SetError("the window surface has %d bytes per pixel, not 4",
                     surface->format->BytesPerPixel);
        return nullptr;
    }
    return surface;
}

// The whole number by which the picture is scaled into `place`, or 0 where it is
// resized some other way (a screen smaller than the picture).
int WholeScaleOf(const pixels::PictureRect &place, int width, int height) {
    const int scale = place.width / width;
    return place.width == width * scale && place.height == height * scale ? scale : 0;
}

// The black bars around the picture.
void PaintBars(SDL_Surface *surface, const pixels::PictureRect &place) {
    const Uint32 black = SDL_MapRGB(surface->format, 0, 0, 0);
    const int right = place.x + place.width;
    const int bottom = place.y + place.height;
    const SDL_Rect bars[] = {{0, 0, surface->w, place.y},
                             {0, bottom, surface->w, surface->h - bottom},
                             {0, place.y, place.x, place.height},
                             {right, place.y, surface->w - right, place.height}};
    for (const SDL_Rect &bar : bars) {
        if (bar.w > 0 && bar.h > 0) {
            SDL_FillRect(surface, &bar, black);
        }
    }
}

// Source rows [first, end) into the surface, at the whole-number scale.
void ConvertRows(SDL_Surface *surface, const pixels::PictureRect &place, int scale,
                 const std::uint8_t *indices, int pitch, int width, int first, int end) {
    auto *pixels = static_cast<std::uint8_t *>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y + first * scale) * surface->pitch +
                   place.x * 4;
    pixels::ConvertIndexedScaled(indices + static_cast<std::ptrdiff_t>(first) * pitch, pitch,
                                 lookup, pixels, surface->pitch, width, end - first, scale);
    changed.push_back(
        SDL_Rect{place.x, place.y + first * scale, place.width, (end - first) * scale});
}

// Source rows [first, end) into the surface by the sharp rule: the screen rows they
// are under, which mix in the rows beside them too.
void ConvertSharpRows(SDL_Surface *surface, const pixels::PictureRect &place,
                      const std::uint8_t *indices, int pitch, int first, int end) {
    const pixels::RowRange rows = pixels::SharpRowsOf(sharpTables, {first, end});
    auto *pixels = static_cast<std::uint8_t *>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y + rows.first) * surface->pitch + place.x * 4;
    pixels::ConvertIndexedSharp(sharpTables, indices, pitch, lookup, pixels, surface->pitch, rows);
    changed.push_back(SDL_Rect{place.x, place.y + rows.first, place.width, rows.end - rows.first});
}

// The whole picture, resized to a place of another shape.
void ConvertResized(SDL_Surface *surface, const pixels::PictureRect &place,
                    const std::uint8_t *indices, int pitch, int width, int height) {
    auto *pixels = static_cast<std::uint8_t *>(surface->pixels) +
                   static_cast<std::ptrdiff_t>(place.y) * surface->pitch + place.x * 4;
    pixels::ConvertIndexedResized(indices, pitch, lookup, pixels, surface->pitch, width, height,
                                  place.width, place.height);
    changed.push_back(SDL_Rect{place.x, place.y, place.width, place.height});
}

} // namespace

bool SurfacePresentOpen(SDL_Window *window) {
    // The window's own pixels, not a texture that SDL would put in between.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (!WindowSurface(window)) {
        std::fprintf(stderr, BRINTO_GAME_FILE ": no window surface: %s\n", SDL_GetError());
        return false;
    }
    SdlStartPacing(window);
    refreshPhase = SdlNow();
    SurfacePresentRepaint();
    return true;
}

void SurfacePresentClose() {
    shown.surface = nullptr;
}

void SurfacePresentRepaint() {
    repaint = true;
}

void SurfacePresent(SDL_Window *window, const std::uint8_t *indices, int pitch, int width,
                    int height, const PALETTEENTRY *palette, const FrameChange &change,
                    pixels::Scaling scaling, int largestScale) {
    SDL_Surface *surface = WindowSurface(window);
    const pixels::PictureRect place =
        surface ? pixels::PlacePicture(scaling, surface->w, surface->h, width, height, largestScale)
                : pixels::PictureRect{};
    if (place.width <= 0 || place.height <= 0) {
        repaint = true;
        return;
    }
    const bool newSurface = repaint || surface != shown.surface ||
                            surface->pixels != shown.pixels || surface->w != shown.surfaceWidth ||
                            surface->h != shown.surfaceHeight;
    const bool whole =
        newSurface || change.whole || std::memcmp(&place, &shown.place, sizeof place) != 0;
    if (newSurface) {
        PaintBars(surface, place);
    }
    if (SDL_LockSurface(surface) != 0) {
        repaint = true;
        return;
    }
    changed.clear();
    const int scale = WholeScaleOf(place, width, height);
    const bool sharp =
        scale == 0 && scaling == pixels::Scaling::sharp &&
        pixels::KeepSharpTables(sharpTables, width, height, place.width, place.height);
    if (whole) {
        for (int i = 0; i < 256; ++i) {
            lookup[i] = SDL_MapRGB(surface->format, palette[i].peRed, palette[i].peGreen,
                                   palette[i].peBlue);
        }
        changed.reserve(static_cast<std::size_t>(height));
        shown.place = place;
    }
    if (sharp && whole) {
        ConvertSharpRows(surface, place, indices, pitch, 0, height);
    } else if (sharp) {
        for (const pixels::RowRange &run : change.runs) {
            ConvertSharpRows(surface, place, indices, pitch, run.first, run.end);
        }
    } else if (scale == 0) {
        ConvertResized(surface, place, indices, pitch, width, height);
    } else if (whole) {
        ConvertRows(surface, place, scale, indices, pitch, width, 0, height);
    } else {
        for (const pixels::RowRange &run : change.runs) {
            ConvertRows(surface, place, scale, indices, pitch, width, run.first, run.end);
        }
    }
    SDL_UnlockSurface(surface);
    const host::Nanoseconds refresh = FlipPicked(refreshPhase);
    SdlSleepUntil(refresh);
    if (newSurface) {
        SDL_UpdateWindowSurface(window);
        shown.surface = surface;
        shown.pixels = surface->pixels;
        shown.surfaceWidth = surface->w;
        shown.surfaceHeight = surface->h;
        repaint = false;
    } else if (!changed.empty()) {
        SDL_UpdateWindowSurfaceRects(window, changed.data(), static_cast<int>(changed.size()));
    }
    FlipDone(refresh);
}
