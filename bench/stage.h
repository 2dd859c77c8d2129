// The common ground of the benchmarks: the game brought up on the headless platform
// as the program brings it up (window, InitDisplay, call recording off), direct views
// of its surfaces' pixels for the memcpy and memset floors, and SDL twins of its
// surfaces: 8-bit SDL surfaces with the same pixels, palette and colour key.
#pragma once

#include <windows.h>
#include <ddraw.h>

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace bench {

// A fresh platform with the game's display up; ends the process when it cannot be
// brought up, since no number measured without it would mean anything.
HWND BringUpGame();

// The pixels of a surface: `rows` rows of `rowBytes` bytes, `pitch` bytes apart.
struct Rows {
    std::uint8_t *bits;
    int pitch;
    int rowBytes;
    int rows;
};
// The game brought up (BringUpGame) with its back buffer holding the background, a
// picture of every shade, whose every row differs from the title's: the back buffer's
// rows. Ends the process when the copy fails.
Rows BackgroundInBackBuffer();
Rows RowsOf(IDirectDrawSurface7 *surface);
Rows RowsOf(SDL_Surface *surface); // an 8-bit one
// The part of `rows` that `rect` covers (8-bit pixels).
Rows Part(const Rows &rows, const RECT &rect);

// The glyph cells of the game's frame-rate line as fpsText stands, and where each
// one goes on the back buffer.
struct Cell {
    RECT source;
    RECT target;
};
std::vector<Cell> LineCells();

// The floors: the same bytes moved by memcpy and set by memset, in one call where
// the rows lie back to back on both sides.
void CopyFloor(const Rows &to, const Rows &from);
void FillFloor(const Rows &to, std::uint8_t value);

// The floor of a keyed copy: memcpy of just the runs of pixels that differ from
// `key` in `from`, each to its place in `to`.
class OpaqueRunsFloor {
  public:
    OpaqueRunsFloor(const Rows &to, const Rows &from, std::uint8_t key);
    void operator()() const;
    std::int64_t Bytes() const;

  private:
    struct Run {
        std::uint8_t *to;
        const std::uint8_t *from;
        std::size_t size;
    };
    std::vector<Run> runs;
};

using SdlSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
// An 8-bit SDL surface holding `surface`'s pixels, with the display palette and, when
// `keyed`, the surface's colour key (no RLE).
SdlSurface SdlTwin(IDirectDrawSurface7 *surface, bool keyed);
// An 8-bit SDL surface holding only the pixels of `rect` of `surface`, with the
// display palette, its colour key and SDL_RLEACCEL: one glyph, band or sprite cell
// as a competent SDL program keeps it. It is RLE-encoded at its first blit.
SdlSurface SdlRleCell(IDirectDrawSurface7 *surface, const RECT &rect);
// A 640 x 480 8-bit SDL surface with the display palette: the SDL back buffer.
SdlSurface SdlScreen();
// The display palette as SDL colours, into `colors` (256 entries).
void DisplayColors(SDL_Color *colors);

// Standard error goes nowhere while one is alive (start-up writes trace lines there).
class QuietStderr {
  public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr &) = delete;
    QuietStderr &operator=(const QuietStderr &) = delete;

  private:
    int saved;
};

} // namespace bench
