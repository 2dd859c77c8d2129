// The frame driver: one call produces one whole frame — the scene that sceneState
// selects, the frame count, the frame-rate line refreshed once a second and drawn
// from the glyph sheet over the top-left corner, and the flip.
#pragma once

#include <windows.h>

// Frames run in the current counting window; 0 from program load.
extern int fpsFrameCount;

// The frame-rate line, empty until the first refresh. 16 characters hold
// "%04d FPS" for every int, the terminating zero included.
constexpr int FPS_TEXT_SIZE = 16;
extern char fpsText[FPS_TEXT_SIZE];

// One glyph cell of the STRINGS sheet: top 0 and bottom 16 always, left and right
// set before each glyph is drawn.
extern RECT glyphRect;

// Called by the message loop whenever no message is waiting and the application
// is active. A failed glyph blit ends the frame without a flip.
void RunFrame();
