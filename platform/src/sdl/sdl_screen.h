// The SDL window of the backend: full-screen desktop, the 8-bit picture scaled to fit
// with its aspect kept (nearest-neighbour, letterboxed), presented with vsync where
// the display has it.
#pragma once

#include <windows.h>

#include <SDL_video.h>

#include <cstdint>

// Starts SDL's video and opens the window with the title; false (and the reason on
// standard error) when there is no display to open it on.
bool SdlOpenScreen(const char *title);
void SdlCloseScreen();
SDL_Window *SdlWindow(); // null while no window is open

// Shows width x height palette indices (rows pitch bytes apart) through the
// 256-entry palette.
void SdlPresent(const std::uint8_t *indices, int pitch, int width, int height,
                const PALETTEENTRY *palette);

void SdlShowCursor(bool shown);
