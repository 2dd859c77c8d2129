// The present conversion of the SDL backend: the 8-bit back buffer through the
// palette into the 32-bit frame that goes to the screen, beside memcpy of that
// 32-bit frame's bytes.
#include "beside.h"
#include "stage.h"

#include "display/display_objects.h"
#include "platform/testing.h"
#include "sdl/indexed_to_argb.h"

#include <cstring>
#include <vector>

namespace {

void BM_PresentConversion(benchmark::State &state) {
    bench::BringUpGame();
    // The back buffer holds the background, a picture of every shade.
    RECT whole{0, 0, 640, 480};
    if (backBuffer->BltFast(0, 0, backImageSurface, &whole, DDBLTFAST_NOCOLORKEY) != DD_OK) {
        state.SkipWithError("BltFast failed");
        return;
    }
    const bench::Rows indices = bench::RowsOf(backBuffer);
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    constexpr int WIDTH = 640;
    constexpr int HEIGHT = 480;
    constexpr int ARGB_PITCH = WIDTH * 4;
    std::vector<std::uint32_t> lookup(256);
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(WIDTH) * HEIGHT);
    std::vector<std::uint32_t> shown(frame.size());
    const std::size_t frameBytes = frame.size() * sizeof frame[0];
    // As each present does it: the lookup from the palette, then every pixel.
    auto subject = [&] {
        BuildArgbLookup(palette.data(), lookup.data());
        ConvertIndexedToArgb(indices.bits, indices.pitch, lookup.data(), frame.data(), ARGB_PITCH,
                             WIDTH, HEIGHT);
    };
    subject();
    shown = frame;
    bench::MeasureBeside(
        state, static_cast<std::int64_t>(frameBytes), subject,
        bench::Floor("vs_memcpy", [&] { std::memcpy(frame.data(), shown.data(), frameBytes); }));
}

} // namespace

BENCHMARK(BM_PresentConversion)->UseManualTime();
