// The game's layout: where each picture is taken from in its bitmap and where it is
// drawn on the back buffer (display/display_mode.h), in pixels. Rectangles are {left,
// top, right, bottom} with right and bottom exclusive. Each value is written once,
// here, as a literal on a line of its own: the game, the asset generator and tool, the
// tests and the benchmarks use the names, and tools outside the C++ build read the
// literals (tests/e2e/brinto_e2e/layout.py). tests/game/layout_test.cpp states the
// numbers again, as the check of this header; the asset tests' tables and the asset
// tool's expected messages name pixels of the pictures by number.
#pragma once

#include <windows.h>

// The title's logo band: rows 0 to 99 of TITLE, drawn with its top-left at (0, 100).
constexpr RECT TITLE_LOGO_RECT = {0, 0, 640, 100};
constexpr int TITLE_LOGO_X = 0;
constexpr int TITLE_LOGO_Y = 100;

// The title's prompt band: rows 100 to 134 of TITLE, drawn with its top-left at (0, 350).
constexpr RECT TITLE_PROMPT_RECT = {0, 100, 640, 135};
constexpr int TITLE_PROMPT_X = 0;
constexpr int TITLE_PROMPT_Y = 350;

// The play scene's background: the top 480 rows of BACKIMG, drawn at (0, 0).
constexpr RECT BACKGROUND_RECT = {0, 0, 640, 480};

// Where the character moves and wraps: the columns of BACKIMG's picture part.
constexpr RECT PLAY_FIELD = {150, 0, 630, 480};

// The character's cell in CHARA, and its width and height for the wrap bounds: the
// cell's top-left stays within PLAY_FIELD.left .. PLAY_FIELD.right - CHARA_SIZE and
// PLAY_FIELD.top .. PLAY_FIELD.bottom - CHARA_SIZE.
constexpr RECT CHARA_SRC_RECT = {0, 104, 8, 112};
constexpr int CHARA_SIZE = 8;

// The character's start on entering play: centred across the play field, at row 400.
constexpr int CHARA_START_X = 386;
constexpr int CHARA_START_Y = 400;
static_assert(CHARA_START_X ==
                  PLAY_FIELD.left + (PLAY_FIELD.right - PLAY_FIELD.left - CHARA_SIZE) / 2,
              "the start is the play field's centre column");

// The glyph cells of STRINGS' top band: cell n, from column GLYPH_WIDTH * n, shows the
// character code FIRST_GLYPH_CODE + n, between rows GLYPH_TOP and GLYPH_BOTTOM.
constexpr int GLYPH_WIDTH = 8;
constexpr int GLYPH_TOP = 0;
constexpr int GLYPH_BOTTOM = 16;
constexpr int FIRST_GLYPH_CODE = 32;

// The frame-rate line: character i is drawn at (FPS_LINE_X + GLYPH_WIDTH * i, FPS_LINE_Y).
constexpr int FPS_LINE_X = 0;
constexpr int FPS_LINE_Y = 0;
