// The window-surface path: each present converts and scales the 8-bit picture
// through the palette (by whole numbers, or sharp: sharp_scale.h) straight into the
// window's own pixels (shared memory with the
// X server) in one pass, only the rows that changed since the last present (all of
// them when the palette, the picture's size or its place changes), and sends only those; the
// black bars are drawn again only when the surface is new or the window was
// uncovered. Each picture is sent at the refresh the flip pacing picks on this path's
// own clock (sdl_pacing.h), and the present returns when the next frame is due.
#pragma once

#include <windows.h>

#include "pixels/picture_fit.h"
#include "sdl/shown_frame.h"

#include <SDL_video.h>

#include <cstdint>

// False (and the reason on standard error) where the window has no 32-bit surface.
bool SurfacePresentOpen(SDL_Window *window);
void SurfacePresentClose();

// The picture as PlacePicture places it by `scaling` (whole numbers: largestScale at
// most, 0 for no limit); `change` is what it changed against the frame before
// (TakeShownFrame).
void SurfacePresent(SDL_Window *window, const std::uint8_t *indices, int pitch, int width,
                    int height, const PALETTEENTRY *palette, const FrameChange &change,
                    pixels::Scaling scaling, int largestScale);

// The window's pixels were lost or resized: the next present draws the whole of it.
void SurfacePresentRepaint();
