// The game's display mode: the back buffer, the main window and every frame the game
// draws are SCREEN_WIDTH x SCREEN_HEIGHT pixels of SCREEN_BITS bits, at the default
// refresh rate. Each value is written once, here, as a literal on a line of its own,
// read as scenes/layout.h's are by tools outside the C++ build.
#pragma once

constexpr int SCREEN_WIDTH = 640;
constexpr int SCREEN_HEIGHT = 480;
constexpr int SCREEN_BITS = 8;
