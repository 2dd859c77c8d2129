// The title scene: a navy fill with the logo and prompt bands of TITLE keyed over
// it; Space starts the play scene from the next frame.
#pragma once

#include <windows.h>

// The two bands in the TITLE surface: all zero from program load, set on every
// entry to the title.
extern RECT titleLogoRect;
extern RECT titlePromptRect;

// Sets the two band rectangles and stores SCENE_TITLE.
void TitleSceneInit();

// Fills the back buffer with TITLE_FILL_INDEX, draws both bands, and on Space stores
// SCENE_PLAY_INIT. A failed band blit ends the call before the key is read.
void TitleSceneFrame();
