// Every variable of the game's state and the eight display objects, listed once: a
// table of their addresses and sizes, and a snapshot of their bytes that tests take
// and put back, so that each test starts from the state the program was loaded with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct GameVariable {
    const char *name;
    void *address;
    std::size_t size;
    bool displayObject; // one of the eight DirectDraw interface pointers
};
const std::vector<GameVariable> &GameVariables();

// The bytes of every variable of the table, in its order.
using GameSnapshot = std::vector<std::vector<std::uint8_t>>;
GameSnapshot TakeGameState();
void PutGameState(const GameSnapshot &snapshot);

// The state as the program was loaded, taken before any test ran: every display
// object null, every other variable at its initialiser.
const GameSnapshot &GameStateAtLoad();
// The state at load put back: what each game or display test starts from.
void PutGameStateAtLoad();
// Only the display objects back to null (the rest of the state kept).
void ClearDisplayObjects();
