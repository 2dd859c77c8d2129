// The texture path, for a GPU that draws: a renderer with vsync where the display has
// it, and a streaming texture the picture is converted into. By whole numbers the GPU
// scales it onto the window, nearest neighbour; sharp, the picture is converted into a
// texture of its place's size by the sharp scaling (sharp_scale.h), which the GPU
// copies as it is. Either way into the same place as the window-surface path. Each
// picture is presented for the refresh the flip pacing picks (sdl_pacing.h), and the
// present returns when the next frame is due.
#pragma once

#include <windows.h>

#include "pixels/picture_fit.h"
#include "sdl/shown_frame.h"

#include <SDL_video.h>

#include <cstdint>

// Opens the renderer and a texture for a picture of width x height; false (and the
// reason on standard error) where either cannot be made.
bool TexturePresentOpen(SDL_Window *window, int width, int height);
void TexturePresentClose();

// The picture as PlacePicture places it by `scaling` (whole numbers: largestScale at
// most, 0 for no limit); `change` is what it changed against the frame before
// (TakeShownFrame): only the rows that changed are converted and sent to the GPU.
void TexturePresent(const std::uint8_t *indices, int pitch, int width, int height,
                    const PALETTEENTRY *palette, const FrameChange &change, pixels::Scaling scaling,
                    int largestScale);
