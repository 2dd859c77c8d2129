// Play scene: its variables with their load-time values, the set-up of the
// character, and the per-frame drawing, steering, clamping, movement, wrap and S.
#include "scenes/play_scene.h"

#include "display/blit.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/keyboard.h"
#include "scenes/layout.h"

int charaX = 0;
int charaY = 0;
int charaVX = 0;
int charaVY = 0;
RECT charaSrcRect = {0, 0, 0, 0};

const RECT playField = PLAY_FIELD;
RECT backgroundRect = BACKGROUND_RECT;

namespace {

constexpr int MAX_SPEED = 10;

// A value below `low` goes to `high`; then a value above `high` goes to `low`.
int Wrap(int value, int low, int high) {
    if (value < low) {
        value = high;
    }
    if (value > high) {
        value = low;
    }
    return value;
}

} // namespace

void PlaySceneInit() {
    SetRect(&charaSrcRect, CHARA_SRC_RECT.left, CHARA_SRC_RECT.top, CHARA_SRC_RECT.right,
            CHARA_SRC_RECT.bottom);
    charaX = CHARA_START_X;
    charaY = CHARA_START_Y;
    charaVX = 0;
    charaVY = 0;
    sceneState = SCENE_PLAY;
}

void PlaySceneFrame() {
    if (BlitWithRecovery(backBuffer, 0, 0, backImageSurface, &backgroundRect,
                         DDBLTFAST_NOCOLORKEY) != DD_OK) {
        return;
    }
    // Drawn before moving: the frame shows where the previous frame left it.
    if (BlitWithRecovery(backBuffer, charaX, charaY, charaSurface, &charaSrcRect,
                         DDBLTFAST_SRCCOLORKEY) != DD_OK) {
        return;
    }

    KeyTable keys;
    ReadPlayKeys(keys);
    if (keys[VK_LEFT] != 0) {
        charaVX = charaVX - 1;
    }
    if (keys[VK_RIGHT] != 0) {
        charaVX = charaVX + 1;
    }
    if (keys[VK_UP] != 0) {
        charaVY = charaVY - 1;
    }
    if (keys[VK_DOWN] != 0) {
        charaVY = charaVY + 1;
    }

    if (charaVX > MAX_SPEED) {
        charaVX = MAX_SPEED;
    }
    if (charaVY > MAX_SPEED) {
        charaVY = MAX_SPEED;
    }
    if (charaVX < -MAX_SPEED) {
        charaVX = -MAX_SPEED;
    }
    if (charaVY < -MAX_SPEED) {
        charaVY = -MAX_SPEED;
    }

    charaX = charaX + charaVX;
    charaY = charaY + charaVY;
    charaX = Wrap(charaX, playField.left, playField.right - CHARA_SIZE);
    charaY = Wrap(charaY, playField.top, playField.bottom - CHARA_SIZE);

    if (keys[VK_S_KEY] != 0) {
        sceneState = SCENE_TITLE_INIT;
    }
}
