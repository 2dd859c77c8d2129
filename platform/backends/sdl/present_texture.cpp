// Presenting through an SDL renderer and a streaming texture.
#include "sdl/present_texture.h"

#include "pixels/indexed_to_argb.h"
#include "pixels/picture_fit.h"
#include "pixels/sharp_scale.h"
#include "sdl/sdl_pacing.h"

#include <SDL.h>

#include <cstdio>

namespace {

SDL_Renderer *renderer = nullptr;
SDL_Texture *texture = nullptr;
int textureWidth = 0;
int textureHeight = 0;
// The texture holds the shown frame (shown_frame.h) but for the rows a present changes;
// false while it is new or a present did not reach it.
bool textureKept = false;
std::uint32_t argbLookup[256];
// The sharp scaling's weights, while the texture holds the picture scaled sharp.
pixels::SharpTables sharpTables;
bool sharp = false;
// Whether presents wait for the display's vertical blank, and the latest blank one
// was seen to wait for (the display's refreshes count from there).
bool vsync = false;
host::Nanoseconds refreshPhase = 0;

void Fail(const char *what) {
    std::fprintf(stderr, BRINTO_GAME_FILE ": %s: %s\n", what, SDL_GetError());
}

// The texture follows the picture's size.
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
    textureKept = false;
    return true;
}

// Rows [first, end) of the picture into the texture: as they are, or sharp the texture's
// rows they are under. Only the rows locked are sent to the GPU, and the texture keeps
// the others.
bool ConvertRows(const std::uint8_t *indices, int pitch, int width, int first, int end) {
    const pixels::RowRange under =
        sharp ? pixels::SharpRowsOf(sharpTables, {first, end}) : pixels::RowRange{first, end};
    const SDL_Rect rows{0, under.first, textureWidth, under.end - under.first};
    void *pixels = nullptr;
    int texturePitch = 0;
    if (SDL_LockTexture(texture, &rows, &pixels, &texturePitch) != 0) {
        return false;
    }
    if (sharp) {
        pixels::ConvertIndexedSharp(sharpTables, indices, pitch, argbLookup, pixels, texturePitch,
                                    under);
    } else {
        pixels::ConvertIndexedToArgb(indices + static_cast<std::ptrdiff_t>(first) * pitch, pitch,
                                     argbLookup, pixels, texturePitch, width, end - first);
    }
    SDL_UnlockTexture(texture);
    return true;
}

} // namespace

bool TexturePresentOpen(SDL_Window *window, int width, int height) {
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) {
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (!renderer) {
        Fail("no renderer");
        return false;
    }
    if (!FitTexture(width, height)) {
        TexturePresentClose();
        return false;
    }
    SDL_RendererInfo info{};
    vsync = SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
    SdlStartPacing(window);
    refreshPhase = SdlNow();
    return true;
}

void TexturePresentClose() {
    if (texture) {
        SDL_DestroyTexture(texture);
        texture = nullptr;
    }
    if (renderer) {
        SDL_DestroyRenderer(renderer);
        renderer = nullptr;
    }
}

void TexturePresent(const std::uint8_t *indices, int pitch, int width, int height,
                    const PALETTEENTRY *palette, const FrameChange &change, pixels::Scaling scaling,
                    int largestScale) {
    if (!renderer) {
        return;
    }
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    const pixels::PictureRect place =
        pixels::PlacePicture(scaling, outputWidth, outputHeight, width, height, largestScale);
    if (place.width <= 0 || place.height <= 0) {
        return;
    }
    // Sharp where no whole number gives the place.
    const bool wholeScale = place.width % width == 0 && place.height % height == 0 &&
                            place.width / width == place.height / height;
    sharp = scaling == pixels::Scaling::sharp && !wholeScale &&
            pixels::KeepSharpTables(sharpTables, width, height, place.width, place.height);
    if (!FitTexture(sharp ? place.width : width, sharp ? place.height : height)) {
        return;
    }
    bool converted = true;
    if (change.whole || !textureKept) {
        pixels::BuildArgbLookup(palette, argbLookup);
        converted = ConvertRows(indices, pitch, width, 0, height);
    } else {
        for (const pixels::RowRange &run : change.runs) {
            converted = converted && ConvertRows(indices, pitch, width, run.first, run.end);
        }
    }
    textureKept = converted;
    if (!converted) {
        return;
    }
    const SDL_Rect rect{place.x, place.y, place.width, place.height};
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_RenderCopy(renderer, texture, nullptr, &rect);
    // With vsync the present is made half a refresh before the one picked, and the
    // blank it waits for shows it; a present that did not wait (no real blank behind
    // the vsync) is shown when made.
    const host::Nanoseconds refresh = FlipPicked(refreshPhase);
    const host::Nanoseconds period = SdlRefreshPeriod();
    const host::Nanoseconds made = vsync ? refresh - period / 2 : refresh;
    SdlSleepUntil(made);
    SDL_RenderPresent(renderer);
    const host::Nanoseconds returned = SdlNow();
    const bool waited = vsync && period > 0 && returned - made > period / 4;
    if (waited) {
        refreshPhase = returned;
    }
    FlipDone(waited ? returned : refresh);
}
