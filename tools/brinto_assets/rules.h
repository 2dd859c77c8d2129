// What a picture must be to become one of the game's bitmaps: its colours (each one
// of the shared colour table's, each pixel fully transparent or opaque) and its
// layout (the size, the regions the game draws that must be opaque, the margins and
// empty glyph cells that must stay transparent, the glyphs and the character cell
// that must show something). A broken rule is a Finding: what the rule says, how
// many pixels break it and where the first ones are.
#pragma once

#include "bitmap_file.h"
#include "png_file.h"

#include <string>
#include <vector>

struct Finding {
    std::string rule;
    long pixels = 0;                  // how many break it (0: the rule is about no pixel)
    std::vector<std::string> samples; // the first MAX_SAMPLES of them, "(x, y)" and more
};

inline constexpr std::size_t MAX_SAMPLES = 10;

// "RULE" alone, or "RULE: N pixels: SAMPLE, ... (and M more)".
std::string Describe(const Finding &finding);

// The indices of the picture's pixels: fully transparent ones TRANSPARENT_INDEX,
// opaque ones the entry of exactly their colour. Pixels of a colour that `colors`
// lacks or partly transparent ones are findings, and become a placeholder index
// other than TRANSPARENT_INDEX, so that the layout rules count them as ink.
std::vector<Finding> MatchColors(const RgbaPicture &picture, const ColorTable &colors,
                                 Canvas &canvas);

// The layout rules of the bitmap `shape` (canvas of that size).
std::vector<Finding> CheckLayout(const AssetShape &shape, const Canvas &canvas);
