// The scene state's storage with its load-time value.
#include "scenes/game_state.h"

BYTE sceneState = SCENE_TITLE_INIT;
