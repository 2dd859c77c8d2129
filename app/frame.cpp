// RunFrame: tick, scene dispatch, frame counting, the frame-rate line and the flip;
// the frame driver's own variables with their load-time values.
#include "app/frame.h"

#include "app/app_state.h"
#include "display/blit.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/layout.h"
#include "scenes/play_scene.h"
#include "scenes/title_scene.h"

int fpsFrameCount = 0;
char fpsText[FPS_TEXT_SIZE] = {};
RECT glyphRect = {0, GLYPH_TOP, 0, GLYPH_BOTTOM};

namespace {

// The frame-rate line is reformatted once this many milliseconds have passed.
constexpr DWORD FPS_REFRESH_MS = 1000;

// The scene work of one frame. After a set-up the same scene's frame work follows
// without reading the state again.
void RunScene(BYTE scene) {
    switch (scene) {
    case SCENE_TITLE_INIT:
        TitleSceneInit();
        TitleSceneFrame();
        break;
    case SCENE_TITLE:
        TitleSceneFrame();
        break;
    case SCENE_PLAY_INIT:
        PlaySceneInit();
        PlaySceneFrame();
        break;
    case SCENE_PLAY:
        PlaySceneFrame();
        break;
    default:
        break;
    }
}

// Closes the counting window once it has lasted a second or more; the unsigned
// difference stays right across the wrap of the tick. The closing frame is counted
// in the window it closes.
void RefreshFpsText() {
    if (frameTick - fpsWindowStart >= FPS_REFRESH_MS) {
        fpsWindowStart = frameTick;
        wsprintfA(fpsText, "%04d FPS", fpsFrameCount);
        fpsFrameCount = 0;
    }
}

// Draws the line glyph by glyph; false at the first glyph that could not be drawn.
bool DrawFpsText() {
    for (int i = 0; fpsText[i] != '\0'; ++i) {
        const int code = static_cast<unsigned char>(fpsText[i]);
        glyphRect.left = (code - FIRST_GLYPH_CODE) * GLYPH_WIDTH;
        glyphRect.right = glyphRect.left + GLYPH_WIDTH;
        if (BlitWithRecovery(backBuffer, FPS_LINE_X + GLYPH_WIDTH * i, FPS_LINE_Y, stringsSurface,
                             &glyphRect, DDBLTFAST_SRCCOLORKEY) != DD_OK) {
            return false;
        }
    }
    return true;
}

} // namespace

void RunFrame() {
    frameTick = GetTickCount();
    RunScene(sceneState);
    fpsFrameCount = fpsFrameCount + 1;
    RefreshFpsText();
    if (!DrawFpsText()) {
        return;
    }
    FlipScreen();
}
