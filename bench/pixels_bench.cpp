// The pixel kernels on the fastest path this processor runs beside their portable path,
// both in the same loop of the same run: the present conversion of the background and
// the 8-bit keyed copies of the logo band, the sprite cell and a glyph, straight from
// their surfaces' pixels. The label names the SIMD path (the fastest the processor
// runs); `faster_than_portable` is the portable path's time over the SIMD path's.
#include "beside.h"
#include "stage.h"

#include "display/display_objects.h"
#include "pixels/blit.h"
#include "pixels/cpu_features.h"
#include "pixels/indexed_to_argb.h"
#include "host/testing.h"
#include "scenes/layout.h"

#include <vector>

namespace {

// `run` (writing `bytes`) beside itself on the portable path.
template <typename Run>
void MeasureAgainstPortable(benchmark::State &state, std::int64_t bytes, Run run) {
    bench::MeasureBeside(state, bytes, run, bench::PortablePath("faster_than_portable", run));
}

void BM_PortableConversion(benchmark::State &state) {
    bench::BringUpGame();
    const bench::Rows indices = bench::RowsOf(backImageSurface);
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    std::vector<std::uint32_t> lookup(256);
    pixels::BuildArgbLookup(palette.data(), lookup.data());
    std::vector<std::uint32_t> frame(static_cast<std::size_t>(indices.rowBytes) * indices.rows);
    benchmark::DoNotOptimize(frame.data());
    const auto bytes = static_cast<std::int64_t>(frame.size() * sizeof frame[0]);
    MeasureAgainstPortable(state, bytes, [&] {
        pixels::ConvertIndexedToArgb(indices.bits, indices.pitch, lookup.data(), frame.data(),
                                     indices.rowBytes * 4, indices.rowBytes, indices.rows);
    });
}

// The keyed copy of `rect` of `*source` onto the back buffer's top left.
void BM_PortableKeyedCopy(benchmark::State &state, IDirectDrawSurface7 **source, RECT rect) {
    bench::BringUpGame();
    const bench::Rows from = bench::Part(bench::RowsOf(*source), rect);
    const bench::Rows to = bench::Part(bench::RowsOf(backBuffer),
                                       {0, 0, rect.right - rect.left, rect.bottom - rect.top});
    DDCOLORKEY key{};
    if (!TestSurfaceColorKey(*source, &key)) {
        state.SkipWithError("the surface has no colour key");
        return;
    }
    MeasureAgainstPortable(state, std::int64_t{from.rowBytes} * from.rows, [&] {
        pixels::CopyRowsKeyed8({to.bits, to.pitch}, from.bits, from.pitch, from.rowBytes, from.rows,
                               static_cast<std::uint8_t>(key.dwColorSpaceLowValue));
    });
}

// The glyph cell of the digit 0, which the frame-rate line draws.
constexpr RECT ZERO_GLYPH = {GLYPH_WIDTH * ('0' - FIRST_GLYPH_CODE), GLYPH_TOP,
                             GLYPH_WIDTH *('0' - FIRST_GLYPH_CODE + 1), GLYPH_BOTTOM};

} // namespace

BENCHMARK(BM_PortableConversion)->UseManualTime();
BENCHMARK_CAPTURE(BM_PortableKeyedCopy, TitleLogo, &titleSurface, TITLE_LOGO_RECT)->UseManualTime();
BENCHMARK_CAPTURE(BM_PortableKeyedCopy, Sprite, &charaSurface, CHARA_SRC_RECT)->UseManualTime();
BENCHMARK_CAPTURE(BM_PortableKeyedCopy, Glyph, &stringsSurface, ZERO_GLYPH)->UseManualTime();
