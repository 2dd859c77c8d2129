// The game state's storage with its load-time values.
#include "scenes/game_state.h"

#include "scenes/layout.h"

BYTE sceneState = SCENE_TITLE_INIT;

int charaX = 0;
int charaY = 0;
int charaVX = 0;
int charaVY = 0;
RECT charaSrcRect = {0, 0, 0, 0};

const RECT playField = PLAY_FIELD;
RECT backgroundRect = BACKGROUND_RECT;

RECT titleLogoRect = {0, 0, 0, 0};
RECT titlePromptRect = {0, 0, 0, 0};

int appActive = 0;

DWORD frameTick = 0;
DWORD fpsWindowStart = 0;
int fpsFrameCount = 0;
char fpsText[FPS_TEXT_SIZE] = {};

RECT glyphRect = {0, GLYPH_TOP, 0, GLYPH_BOTTOM};
