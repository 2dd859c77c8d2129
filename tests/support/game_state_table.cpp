// The table of the game's variables and the snapshots taken of them.
#include "game_state_table.h"

#include "app/app_state.h"
#include "app/frame.h"
#include "display/display_objects.h"
#include "scenes/game_state.h"
#include "scenes/play_scene.h"
#include "scenes/title_scene.h"

#include <cstring>

namespace {

// Lists the game's variables by address and size, so that their bytes can be copied out and
// written back without naming them again. A snapshot holds one byte vector per table entry and is
// matched to the table by position alone. The snapshot at load is filled by an initialiser that
// reads the table, so the table must stay defined above it in this file.
#define GAME_VARIABLE(variable, display)                                                           \
    { #variable, &variable, sizeof variable, display }

// A variable left out here is neither saved nor restored, so its value would carry over from one
// test to the next.
const std::vector<GameVariable> TABLE = {
    GAME_VARIABLE(sceneState, false),      GAME_VARIABLE(charaX, false),
    GAME_VARIABLE(charaY, false),          GAME_VARIABLE(charaVX, false),
    GAME_VARIABLE(charaVY, false),         GAME_VARIABLE(charaSrcRect, false),
    GAME_VARIABLE(backgroundRect, false),  GAME_VARIABLE(titleLogoRect, false),
    GAME_VARIABLE(titlePromptRect, false), GAME_VARIABLE(appActive, false),
    GAME_VARIABLE(frameTick, false),       GAME_VARIABLE(fpsWindowStart, false),
    GAME_VARIABLE(fpsFrameCount, false),   GAME_VARIABLE(fpsText, false),
    GAME_VARIABLE(glyphRect, false),       GAME_VARIABLE(directDraw, true),
    GAME_VARIABLE(primarySurface, true),   GAME_VARIABLE(backBuffer, true),
    GAME_VARIABLE(backImageSurface, true), GAME_VARIABLE(stringsSurface, true),
    GAME_VARIABLE(titleSurface, true),     GAME_VARIABLE(charaSurface, true),
    GAME_VARIABLE(displayPalette, true),
};

#undef GAME_VARIABLE

} // namespace

const std::vector<GameVariable> &GameVariables() {
    return TABLE;
}

GameSnapshot TakeGameState() {
    GameSnapshot snapshot;
    for (const GameVariable &variable : TABLE) {
        const auto *bytes = static_cast<const std::uint8_t *>(variable.address);
        // The two pointers bound the variable's bytes, so the new vector is a copy of them.
        snapshot.emplace_back(bytes, bytes + variable.size);
    }
    return snapshot;
}

void PutGameState(const GameSnapshot &snapshot) {
    // A snapshot shorter than the table restores its leading entries and leaves the others as they
    // are.
    for (std::size_t i = 0; i < TABLE.size() && i < snapshot.size(); ++i) {
        std::memcpy(TABLE[i].address, snapshot[i].data(), TABLE[i].size);
    }
}

namespace {

// Taken while the test program starts, before any test runs: the game's variables
// have constant initialisers, so they already hold their load-time values here.
const GameSnapshot gameStateAtLoad = TakeGameState();

} // namespace

const GameSnapshot &GameStateAtLoad() {
    return gameStateAtLoad;
}

void PutGameStateAtLoad() {
    PutGameState(gameStateAtLoad);
}

void ClearDisplayObjects() {
    for (const GameVariable &variable : TABLE) {
        if (variable.displayObject) {
            // The pointer is overwritten with null and nothing is released here.
            std::memset(variable.address, 0, variable.size);
        }
    }
}
