// The game's whole state: the four scene codes and every module-level variable,
// each holding its value from program load. Start-up sets three of them again:
// appActive (the activation message while the main window is shown) and frameTick
// and fpsWindowStart (WinMain, once the display is up). The scenes, the frame driver
// and the window procedure use them directly.
#pragma once

#include <windows.h>

// Scene codes, one byte each. A set-up code runs the scene's set-up and then its
// frame work in the same frame.
constexpr BYTE SCENE_TITLE_INIT = 10;
constexpr BYTE SCENE_TITLE = 11;
constexpr BYTE SCENE_PLAY_INIT = 30;
constexpr BYTE SCENE_PLAY = 31;

// Selects each frame's scene work; written only by the four scene operations.
extern BYTE sceneState;

// The play scene's character: top-left corner on the back buffer and velocity,
// in pixels and pixels per frame, and its 8 x 8 cell in the CHARA surface.
extern int charaX;
extern int charaY;
extern int charaVX;
extern int charaVY;
extern RECT charaSrcRect;

// Never written: where the character moves and wraps, and the background's
// source rectangle (the top 480 rows of BACKIMG).
extern const RECT playField;
extern RECT backgroundRect;

// The title's two bands in the TITLE surface, set on every entry to the title.
extern RECT titleLogoRect;
extern RECT titlePromptRect;

// 1 while frames may run: the latest activation did not report the window minimised.
extern int appActive;

// Ticks in milliseconds: the current frame's, and the start of the frame-counting
// window of the frame-rate line.
extern DWORD frameTick;
extern DWORD fpsWindowStart;
// Frames run in the current counting window.
extern int fpsFrameCount;

// The frame-rate line, empty until the first refresh. 16 characters hold
// "%04d FPS" for every int, the terminating zero included.
constexpr int FPS_TEXT_SIZE = 16;
extern char fpsText[FPS_TEXT_SIZE];

// One glyph cell of the STRINGS sheet: top 0 and bottom 16 always, left and right
// set before each glyph is drawn.
extern RECT glyphRect;
