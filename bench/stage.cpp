// Bringing the game up headless for the benchmarks, the floors, and the SDL twins.
#include "stage.h"

#include "app/frame.h"
#include "display/display_mode.h"
#include "display/display_objects.h"
#include "display/lifecycle.h"
#include "game_start.h"
#include "host/testing.h"
#include "scenes/layout.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

namespace {

// Brings the game's display up headless and hands out its surfaces as plain rows of bytes, so that
// the same pixels can feed the game's blits, bare memcpy and memset loops, and SDL surfaces.
// BringUpGame must run before the functions that read the game's surfaces or palette. The SDL
// copies take their colours from DisplayColors and their pixels through CopyFloor. A failure
// detected here ends the process in Die, so callers get no error value to test.
[[noreturn]] void Die(const char *what) {
    std::fprintf(stderr, "brinto_bench: %s\n", what);
    std::exit(1);
}

} // namespace

HWND BringUpGame() {
    QuietStderr quiet;
    // Callers may bring the game up repeatedly in one process, so an earlier display is released
    // before the platform is reset.
    ReleaseDisplay();
    TestReset();
    HWND window = StartGameAsWinMain();
    if (window == nullptr) {
        Die("the game's display could not be brought up headless");
    }
    TestRecordCalls(false);
    return window;
}

std::vector<Cell> LineCells() {
    std::vector<Cell> cells;
    for (int i = 0; fpsText[i] != '\0'; ++i) {
        // Without the unsigned cast, codes above 127 would be negative where char is signed. A
        // character two codes after FIRST_GLYPH_CODE starts at 2 * GLYPH_WIDTH.
        const LONG left = (static_cast<unsigned char>(fpsText[i]) - FIRST_GLYPH_CODE) * GLYPH_WIDTH;
        const LONG x = FPS_LINE_X + GLYPH_WIDTH * i;
        cells.push_back({{left, GLYPH_TOP, left + GLYPH_WIDTH, GLYPH_BOTTOM},
                         {x, FPS_LINE_Y, x + GLYPH_WIDTH, FPS_LINE_Y + GLYPH_BOTTOM - GLYPH_TOP}});
    }
    return cells;
}

// The rows own nothing and are used after Unlock, so they hold only while the surface keeps its
// pixel memory; bringing the game up again calls for fresh rows.
Rows RowsOf(IDirectDrawSurface7 *surface) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (surface->Lock(nullptr, &desc, 0, nullptr) != DD_OK) {
        Die("a surface could not be locked");
    }
    surface->Unlock(nullptr);
    // Row length is in bytes: 640 pixels give 640 at 8 bits and 2560 at 32 bits.
    const int bytesPerPixel = static_cast<int>(desc.ddpfPixelFormat.dwRGBBitCount / 8);
    return {static_cast<std::uint8_t *>(desc.lpSurface), static_cast<int>(desc.lPitch),
            static_cast<int>(desc.dwWidth) * bytesPerPixel, static_cast<int>(desc.dwHeight)};
}

Rows BackgroundInBackBuffer() {
    BringUpGame();
    RECT whole = BACKGROUND_RECT;
    if (backBuffer->BltFast(0, 0, backImageSurface, &whole, DDBLTFAST_NOCOLORKEY) != DD_OK) {
        Die("the background could not be copied into the back buffer");
    }
    return RowsOf(backBuffer);
}

// The width serves as the byte count of a row, which holds only for surfaces of one byte per
// pixel.
Rows RowsOf(SDL_Surface *surface) {
    return {static_cast<std::uint8_t *>(surface->pixels), surface->pitch, surface->w, surface->h};
}

// Left is added as bytes, so this too needs 8-bit pixels. With a pitch of 640, left 8 and top 2
// start at byte 1288. The rectangle must lie inside the rows.
Rows Part(const Rows &rows, const RECT &rect) {
    return {rows.bits + static_cast<std::ptrdiff_t>(rect.top) * rows.pitch + rect.left, rows.pitch,
            static_cast<int>(rect.right - rect.left), static_cast<int>(rect.bottom - rect.top)};
}

void CopyFloor(const Rows &to, const Rows &from) {
    // One memcpy is possible only when neither side has padding between rows; otherwise each row
    // is copied by itself. The size comes from the source, so the target must be at least as
    // large.
    if (to.pitch == from.rowBytes && from.pitch == from.rowBytes) {
        std::memcpy(to.bits, from.bits, static_cast<std::size_t>(from.rowBytes) * from.rows);
        return;
    }
    for (int row = 0; row < from.rows; ++row) {
        std::memcpy(to.bits + static_cast<std::ptrdiff_t>(row) * to.pitch,
                    from.bits + static_cast<std::ptrdiff_t>(row) * from.pitch,
                    static_cast<std::size_t>(from.rowBytes));
    }
}

void FillFloor(const Rows &to, std::uint8_t value) {
    if (to.pitch == to.rowBytes) {
        std::memset(to.bits, value, static_cast<std::size_t>(to.rowBytes) * to.rows);
        return;
    }
    for (int row = 0; row < to.rows; ++row) {
        std::memset(to.bits + static_cast<std::ptrdiff_t>(row) * to.pitch, value,
                    static_cast<std::size_t>(to.rowBytes));
    }
}

// The search for runs happens once here, leaving only the copies to the call operator. Both pixel
// buffers must outlive the object. With key 0, a row 0 0 5 7 0 9 gives runs of 2 bytes at 2 and 1
// byte at 5.
OpaqueRunsFloor::OpaqueRunsFloor(const Rows &to, const Rows &from, std::uint8_t key) {
    for (int row = 0; row < from.rows; ++row) {
        const std::uint8_t *source = from.bits + static_cast<std::ptrdiff_t>(row) * from.pitch;
        std::uint8_t *target = to.bits + static_cast<std::ptrdiff_t>(row) * to.pitch;
        int x = 0;
        while (x < from.rowBytes) {
            while (x < from.rowBytes && source[x] == key) {
                ++x;
            }
            const int begin = x;
            while (x < from.rowBytes && source[x] != key) {
                ++x;
            }
            // A row that ends in key pixels leaves begin at the row's end, and no empty run is
            // stored.
            if (x > begin) {
                runs.push_back(
                    {target + begin, source + begin, static_cast<std::size_t>(x - begin)});
            }
        }
    }
}

void OpaqueRunsFloor::operator()() const {
    for (const Run &run : runs) {
        std::memcpy(run.to, run.from, run.size);
    }
}

std::int64_t OpaqueRunsFloor::Bytes() const {
    std::int64_t bytes = 0;
    for (const Run &run : runs) {
        bytes += static_cast<std::int64_t>(run.size);
    }
    return bytes;
}

// The caller provides room for 256 colours.
void DisplayColors(SDL_Color *colors) {
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    for (int i = 0; i < 256; ++i) {
        colors[i] = {palette[i].peRed, palette[i].peGreen, palette[i].peBlue, 255};
    }
}

namespace {

SdlSurface EightBitSurface(int width, int height) {
    SdlSurface surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 8, SDL_PIXELFORMAT_INDEX8),
                       SDL_FreeSurface);
    if (!surface) {
        Die(SDL_GetError());
    }
    SDL_Color colors[256];
    DisplayColors(colors);
    SDL_SetPaletteColors(surface->format->palette, colors, 0, 256);
    return surface;
}

} // namespace

SdlSurface SdlTwin(IDirectDrawSurface7 *surface, bool keyed) {
    const Rows from = RowsOf(surface);
    SdlSurface twin = EightBitSurface(from.rowBytes, from.rows);
    CopyFloor(RowsOf(twin.get()), from);
    DDCOLORKEY key{};
    // A surface without a colour key gives an unkeyed twin even when a keyed one is asked for.
    if (keyed && TestSurfaceColorKey(surface, &key)) {
        SDL_SetColorKey(twin.get(), SDL_TRUE, key.dwColorSpaceLowValue);
    }
    return twin;
}

SdlSurface SdlRleCell(IDirectDrawSurface7 *surface, const RECT &rect) {
    const Rows from = Part(RowsOf(surface), rect);
    SdlSurface cell = EightBitSurface(from.rowBytes, from.rows);
    CopyFloor(RowsOf(cell.get()), from);
    DDCOLORKEY key{};
    if (!TestSurfaceColorKey(surface, &key)) {
        Die("an RLE cell was asked of a surface without a colour key");
    }
    SDL_SetColorKey(cell.get(), SDL_TRUE, key.dwColorSpaceLowValue);
    // RLE comes after the pixels are copied, because SDL requires a lock for direct access to an
    // RLE surface's pixels.
    SDL_SetSurfaceRLE(cell.get(), 1);
    return cell;
}

SdlSurface SdlScreen() {
    return EightBitSurface(SCREEN_WIDTH, SCREEN_HEIGHT);
}

QuietStderr::QuietStderr() : saved(dup(STDERR_FILENO)) {
    // Text already buffered goes out to the real stderr before the descriptor is redirected.
    std::fflush(stderr);
    const int nowhere = open("/dev/null", O_WRONLY);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
}

QuietStderr::~QuietStderr() {
    // Flushed while still redirected, so that text buffered in the meantime is dropped instead of
    // appearing after the restore.
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
}

} // namespace bench
