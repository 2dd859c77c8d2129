// The play scene: the background, then the 8 x 8 character at the position the
// previous frame computed; the arrow keys change its velocity (clamped to -10..10
// per axis), it moves and wraps inside the play field, and S returns to the title.
#pragma once

// Puts the character at its start (386, 400) at rest and stores SCENE_PLAY.
void PlaySceneInit();

// One frame of play. A failed blit ends the call before the keys are read.
void PlaySceneFrame();
