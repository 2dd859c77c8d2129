// The present conversion of the background, straight from its surface's pixels, on the
// fastest path this processor runs beside the portable path, both in the same loop of
// the same run. The label names the SIMD path; `faster_than_portable` is the portable
// path's time over the SIMD path's.
#include "beside.h"
#include "stage.h"

#include "display/display_objects.h"
#include "pixels/cpu_features.h"
#include "pixels/indexed_to_argb.h"
#include "host/testing.h"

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

} // namespace

BENCHMARK(BM_PortableConversion)->UseManualTime();
