// The palette indices the game and its bitmaps agree on, entries of the colour table
// all four bitmaps share. Each value is written once, here, as a literal on a line of
// its own, read as scenes/layout.h's are (tests/e2e/brinto_e2e/palette_indices.py).
#pragma once

// The title scene fills the whole back buffer with this index, the dark navy.
constexpr int TITLE_FILL_INDEX = 128;

// Every transparent pixel of STRINGS, TITLE and CHARA has this index. The game holds
// no constant for it: it takes the colour key from TRANSPARENT_COLOR at start-up. The
// asset generator, the asset tool and the tests read it here.
constexpr int TRANSPARENT_INDEX = 145;
