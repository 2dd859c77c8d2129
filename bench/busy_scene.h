// A maker's busy scene, in which every row changes every frame: the background drawn
// one pixel further each frame (wrapping round), 200 keyed 8 x 8 sprites moving over
// it and the frame-rate line, all drawn by the game's surfaces' BltFast, then the
// frame presented as the SDL backend presents it: its changed rows found against the
// frame shown before and converted through the palette into a 32-bit screen. The
// screen's size and scale are the caller's, so that other presents of the same scene
// (a larger window, a sharp scale) measure the same drawing.
#pragma once

#include "pixels/changed_rows.h"

#include <windows.h>

#include <cstdint>
#include <vector>

namespace bench {

constexpr int BUSY_SPRITES = 200;

// Where sprite `sprite` stands in frame `frame`: every one moves every frame, and
// each stays wholly on the picture.
POINT BusySpriteAt(int sprite, int frame);

// Draws frame `frame` of the scene into the game's back buffer (the game must be up,
// see BringUpGame). False when a blit fails.
bool DrawBusyFrame(int frame);

// A 32-bit screen of `width` x `height` pixels that shows the game's picture `scale`
// times as large each way, centred.
class BusyScreen {
  public:
    BusyScreen(int width, int height, int scale);
    // Presents the back buffer: the rows that changed since the last present (all of
    // them the first time) converted on the path the kernels take. Returns how many
    // picture rows were converted.
    int Present();
    const std::vector<std::uint32_t> &Pixels() const {
        return pixels;
    }

  private:
    int width;
    int height;
    int scale;
    std::vector<std::uint32_t> pixels;
    std::uint32_t lookup[256];
    pixels::ShownFrame shown;
};

} // namespace bench
