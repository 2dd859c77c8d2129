// The play scene: the background, then the 8 x 8 character at the position the
// previous frame computed; the arrow keys change its velocity (clamped to -10..10
// per axis), it moves and wraps inside the play field, and S returns to the title.
#pragma once

#include <windows.h>

// The character: top-left corner on the back buffer and velocity, in pixels and
// pixels per frame, and its 8 x 8 cell in the CHARA surface. All zero from program
// load until the first set-up.
extern int charaX;
extern int charaY;
extern int charaVX;
extern int charaVY;
extern RECT charaSrcRect;

// Never written: where the character moves and wraps, and the background's source
// rectangle (the top 480 rows of BACKIMG).
extern const RECT playField;
extern RECT backgroundRect;

// Puts the character at its start (386, 400) at rest and stores SCENE_PLAY.
void PlaySceneInit();

// One frame of play. A failed blit ends the call before the keys are read.
void PlaySceneFrame();
