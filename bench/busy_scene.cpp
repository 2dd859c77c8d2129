// The busy scene's drawing and its present.
#include "busy_scene.h"

#include "stage.h"

#include "app/frame.h"
#include "display/display_mode.h"
#include "display/display_objects.h"
#include "pixels/indexed_to_argb.h"
#include "host/testing.h"
#include "scenes/layout.h"

#include <cstdio>

namespace bench {

namespace {

// Draws a scrolling, sprite-filled scene into the game's back buffer, then converts that buffer
// through the palette in force into a 32-bit screen. DrawBusyFrame has to come before Present,
// which reads whatever the back buffer then holds.
constexpr int PICTURE_WIDTH = SCREEN_WIDTH;
constexpr int PICTURE_HEIGHT = SCREEN_HEIGHT;

bool Blit(int x, int y, IDirectDrawSurface7 *source, RECT rect, DWORD flags) {
    return backBuffer->BltFast(x, y, source, &rect, flags) == DD_OK;
}

} // namespace

// The remainders keep the whole cell on the picture for a frame number of zero or more. Sprite 4
// in frame 10 has step 20, so it stands at (168, 232).
POINT BusySpriteAt(int sprite, int frame) {
    // Each sprite on its own diagonal, at one of three speeds.
    const int step = frame * (1 + sprite % 3);
    return {(sprite * 37 + step) % (PICTURE_WIDTH - CHARA_SIZE),
            (sprite * 53 + step) % (PICTURE_HEIGHT - CHARA_SIZE)};
}

bool DrawBusyFrame(int frame) {
    const int shift = frame % PICTURE_WIDTH;
    // The background wraps in two pieces: at shift 100, columns 100 to 639 land at x 0 and columns
    // 0 to 99 at x 540. At shift 0 the second piece would be empty.
    bool drawn = Blit(0, 0, backImageSurface, {shift, 0, PICTURE_WIDTH, PICTURE_HEIGHT},
                      DDBLTFAST_NOCOLORKEY);
    if (shift > 0) {
        drawn = drawn && Blit(PICTURE_WIDTH - shift, 0, backImageSurface,
                              {0, 0, shift, PICTURE_HEIGHT}, DDBLTFAST_NOCOLORKEY);
    }
    for (int sprite = 0; sprite < BUSY_SPRITES; ++sprite) {
        const POINT at = BusySpriteAt(sprite, frame);
        drawn = drawn && Blit(at.x, at.y, charaSurface, CHARA_SRC_RECT, DDBLTFAST_SRCCOLORKEY);
    }
    // The remainder holds the number to four digits, so the line stays eight characters long:
    // frame 12345 gives "2345 FPS".
    std::snprintf(fpsText, sizeof fpsText, "%04d FPS", frame % 10000);
    for (const Cell &cell : LineCells()) {
        drawn = drawn && Blit(cell.target.left, cell.target.top, stringsSurface, cell.source,
                              DDBLTFAST_SRCCOLORKEY);
    }
    return drawn;
}

BusyScreen::BusyScreen(int width, int height, int scale)
    : width(width), height(height), scale(scale),
      pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {}

int BusyScreen::Present() {
    const Rows picture = RowsOf(backBuffer);
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    pixels::BuildArgbLookup(palette.data(), lookup);
    const int left = (width - PICTURE_WIDTH * scale) / 2;
    const int top = (height - PICTURE_HEIGHT * scale) / 2;
    const int pitch = width * 4;
    int converted = 0;
    // Takes picture rows from first up to but excluding end. The target offset counts pixels while
    // pitch counts bytes; the scaled picture must fit the screen, or left or top turns negative.
    auto convert = [&](int first, int end) {
        pixels::ConvertIndexedScaled(
            picture.bits + static_cast<std::ptrdiff_t>(first) * picture.pitch, picture.pitch,
            lookup, pixels.data() + static_cast<std::ptrdiff_t>(top + first * scale) * width + left,
            pitch, PICTURE_WIDTH, end - first, scale);
        converted += end - first;
    };
    if (pixels::TakeFrame(shown, picture.bits, picture.pitch, PICTURE_WIDTH, PICTURE_HEIGHT,
                          palette.data(), convert)) {
        convert(0, PICTURE_HEIGHT);
    }
    return converted;
}

} // namespace bench
