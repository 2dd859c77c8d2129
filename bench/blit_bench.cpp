// The platform's pixel work on the frame path, each beside its floor (memcpy or
// memset of the same bytes) and its peer (SDL's software blit or fill of the same
// pixels): the unkeyed background copy, the keyed title bands, the keyed sprite and
// glyph cells, and the colour fill. Keyed cases have a second floor, memcpy of just
// their opaque runs, and a second peer, SDL blitting the cell as its own RLE surface.
#include "beside.h"
#include "stage.h"

#include "display/display_objects.h"
#include "host/testing.h"
#include "scenes/layout.h"
#include "scenes/palette_indices.h"

#include <cstring>

namespace {

using bench::Floor;
using bench::Peer;

// The glyph of the digit 0 in the sheet.
constexpr RECT DIGIT_ZERO_GLYPH = {('0' - FIRST_GLYPH_CODE) * GLYPH_WIDTH, GLYPH_TOP,
                                   ('0' - FIRST_GLYPH_CODE + 1) * GLYPH_WIDTH, GLYPH_BOTTOM};

SDL_Rect SdlRect(const RECT &rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

// The blit checked once before it is timed: a failing call would be quick and wrong.
bool Blits(benchmark::State &state, HRESULT result) {
    if (result != DD_OK) {
        state.SkipWithError("BltFast failed");
        return false;
    }
    return true;
}

// The peer draws what we draw: both start from the same destination pixels (one
// index, copied to SDL's screen) and must end with the same ones.
template <typename Ours, typename Theirs>
bool SameAfterBoth(benchmark::State &state, const bench::Rows &to, Ours ours,
                   const bench::Rows &screen, Theirs theirs, int x, int y) {
    const bench::Rows at = bench::Part(screen, {x, y, x + to.rowBytes, y + to.rows});
    bench::FillFloor(to, 3);
    bench::CopyFloor(at, to);
    ours();
    theirs();
    for (int row = 0; row < to.rows; ++row) {
        if (std::memcmp(at.bits + static_cast<std::ptrdiff_t>(row) * at.pitch,
                        to.bits + static_cast<std::ptrdiff_t>(row) * to.pitch,
                        static_cast<std::size_t>(to.rowBytes)) != 0) {
            state.SkipWithError("SDL's RLE blit drew other pixels");
            return false;
        }
    }
    return true;
}

// A BltFast of `rect` from the asset surface `*source` (looked up after the bring-up)
// to (x, y) of the back buffer, beside SDL_BlitSurface of the same pixels and, with
// `withFloor`, memcpy of the same bytes (and for a keyed copy of its opaque runs);
// a keyed copy also beside SDL's RLE blit of the cell alone.
void BM_Blit(benchmark::State &state, IDirectDrawSurface7 **sourceVariable, RECT rect, int x, int y,
             DWORD flags, bool withFloor) {
    bench::BringUpGame();
    IDirectDrawSurface7 *destination = backBuffer;
    IDirectDrawSurface7 *source = *sourceVariable;
    if (!Blits(state, destination->BltFast(x, y, source, &rect, flags))) {
        return;
    }
    const bool keyed = flags == DDBLTFAST_SRCCOLORKEY;
    const bench::Rows from = bench::Part(bench::RowsOf(source), rect);
    const bench::Rows to = bench::Part(
        bench::RowsOf(destination),
        {x, y, x + static_cast<LONG>(rect.right - rect.left), y + (rect.bottom - rect.top)});
    bench::SdlSurface sdlSource = bench::SdlTwin(source, keyed);
    bench::SdlSurface sdlScreen = bench::SdlScreen();
    const SDL_Rect sdlRect = SdlRect(rect);
    auto subject = [&] { destination->BltFast(x, y, source, &rect, flags); };
    auto sdl = [&] {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(sdlSource.get(), &sdlRect, sdlScreen.get(), &at);
    };
    const std::int64_t bytes = std::int64_t{from.rowBytes} * from.rows;
    auto memcpyFloor = Floor("vs_memcpy", [&] { bench::CopyFloor(to, from); });
    if (!keyed) {
        bench::MeasureBeside(state, bytes, subject, memcpyFloor, Peer("faster_than_sdl", sdl));
        return;
    }
    bench::SdlSurface rleCell = bench::SdlRleCell(source, rect);
    auto sdlRle = [&] {
        SDL_Rect at{x, y, 0, 0};
        SDL_BlitSurface(rleCell.get(), nullptr, sdlScreen.get(), &at);
    };
    if (!SameAfterBoth(state, to, subject, bench::RowsOf(sdlScreen.get()), sdlRle, x, y)) {
        return;
    }
    auto rlePeer = Peer("faster_than_sdl_rle", sdlRle);
    DDCOLORKEY key{};
    TestSurfaceColorKey(source, &key);
    const bench::OpaqueRunsFloor runs(to, from,
                                      static_cast<std::uint8_t>(key.dwColorSpaceLowValue));
    auto runsFloor = Floor("vs_opaque_runs", [&] { runs(); });
    state.counters["opaque_bytes"] = static_cast<double>(runs.Bytes());
    if (withFloor) {
        bench::MeasureBeside(state, bytes, subject, memcpyFloor, runsFloor,
                             Peer("faster_than_sdl", sdl), rlePeer);
    } else {
        bench::MeasureBeside(state, bytes, subject, runsFloor, Peer("faster_than_sdl", sdl),
                             rlePeer);
    }
}

// The title scene's fill of the whole back buffer with TITLE_FILL_INDEX.
void BM_ColorFill(benchmark::State &state) {
    bench::BringUpGame();
    IDirectDrawSurface7 *destination = backBuffer;
    DDBLTFX effects{};
    effects.dwSize = sizeof effects;
    effects.dwFillColor = TITLE_FILL_INDEX;
    auto subject = [&] {
        return destination->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &effects);
    };
    if (subject() != DD_OK) {
        state.SkipWithError("the colour fill failed");
        return;
    }
    const bench::Rows to = bench::RowsOf(destination);
    bench::SdlSurface sdlScreen = bench::SdlScreen();
    bench::MeasureBeside(
        state, std::int64_t{to.rowBytes} * to.rows, subject,
        Floor("vs_memset", [&] { bench::FillFloor(to, TITLE_FILL_INDEX); }),
        Peer("faster_than_sdl", [&] { SDL_FillRect(sdlScreen.get(), nullptr, TITLE_FILL_INDEX); }));
}

} // namespace

// The play scene's background, the title's two bands, the character cell where the
// play scene starts it, and the glyph of the digit 0 at the first place of the line.
BENCHMARK_CAPTURE(BM_Blit, BackgroundUnkeyed, &backImageSurface, BACKGROUND_RECT, 0, 0,
                  DDBLTFAST_NOCOLORKEY, true)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Blit, TitleLogoKeyed, &titleSurface, TITLE_LOGO_RECT, TITLE_LOGO_X,
                  TITLE_LOGO_Y, DDBLTFAST_SRCCOLORKEY, true)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Blit, TitlePromptKeyed, &titleSurface, TITLE_PROMPT_RECT, TITLE_PROMPT_X,
                  TITLE_PROMPT_Y, DDBLTFAST_SRCCOLORKEY, true)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Blit, SpriteKeyed, &charaSurface, CHARA_SRC_RECT, CHARA_START_X, CHARA_START_Y,
                  DDBLTFAST_SRCCOLORKEY, false)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_Blit, GlyphKeyed, &stringsSurface, DIGIT_ZERO_GLYPH, FPS_LINE_X, FPS_LINE_Y,
                  DDBLTFAST_SRCCOLORKEY, false)
    ->UseManualTime();
BENCHMARK(BM_ColorFill)->UseManualTime();
