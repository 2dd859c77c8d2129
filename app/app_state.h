// The application's own variables, shared by the window procedure, WinMain and the
// frame driver, each holding its value from program load (all zero). Start-up sets
// them again: appActive with the activation message while the main window is shown,
// frameTick and fpsWindowStart in WinMain once the display is up.
#pragma once

#include <windows.h>

// 1 while frames may run: the latest activation did not report the window minimised.
extern int appActive;

// Ticks in milliseconds: the current frame's, and the start of the frame-counting
// window of the frame-rate line.
extern DWORD frameTick;
extern DWORD fpsWindowStart;
