// The SDL window of the backend: full-screen desktop at first (or a window, as the
// command line asks), Alt+Enter switching to a resizable window of the picture times
// the largest whole number that fits (or the scale asked for), and back. Either way
// the picture is scaled by whole numbers between black bars, through the present path
// that suits the machine.
#pragma once

#include "model/video.h"

#include <windows.h>

#include <SDL_video.h>

#include <cstdint>

// Starts SDL's video for a window with the title; false (and the reason on standard
// error) when there is no display to open it on. The window opens at the first mode.
bool SdlOpenScreen(const char *title);
// The mode's picture size (SetMode's): the first opens the window and its present path
// for it, false (said on standard error, and the screen closed) where they cannot be
// opened; a later one is the size the next frames come in.
bool SdlSetMode(int width, int height);
void SdlCloseScreen();
bool SdlScreenStarted(); // from SdlOpenScreen until SdlCloseScreen
SDL_Window *SdlWindow(); // null while no window is open

// What the command line asks of the windows opened from then on: a window or full
// screen, the largest scale of the picture, the display. The defaults until then.
void SdlUseOptions(const video::ScreenOptions &options);

// Shows width x height palette indices (rows pitch bytes apart) through the
// 256-entry palette.
void SdlPresent(const std::uint8_t *indices, int pitch, int width, int height,
                const PALETTEENTRY *palette);

// Full screen or a window (Alt+Enter), and which it is now.
void SdlToggleFullScreen();
bool SdlFullScreen();
// The window was uncovered or resized: the next present draws all of it.
void SdlRepaint();

void SdlShowCursor(bool shown);
