// The sharp present of the window-surface path on a frame whose every row changed: the
// back buffer holding the background (a picture of every shade) scaled sharp into
// the screen's place at 1280 x 800 (1067 x 800) and 1920 x 1080 (1440 x 1080), beside
// the same frame presented by whole numbers at scale 2 (1280 x 960), as --scaling whole
// shows it on a 1280 x 960 screen: vs_whole_2 is the sharp present's time in units of
// that one's, faster_than_portable how many times faster than the portable path it is.
#include "beside.h"
#include "stage.h"

#include "display/display_mode.h"
#include "pixels/indexed_to_argb.h"
#include "pixels/picture_fit.h"
#include "pixels/sharp_scale.h"
#include "host/testing.h"

#include <vector>

namespace {

constexpr int WIDTH = SCREEN_WIDTH;
constexpr int HEIGHT = SCREEN_HEIGHT;

void BM_SharpPresent(benchmark::State &state) {
    const bench::Rows indices = bench::BackgroundInBackBuffer();
    const std::vector<PALETTEENTRY> palette = TestPaletteInForce();
    std::vector<std::uint32_t> lookup(256);
    pixels::BuildArgbLookup(palette.data(), lookup.data());
    const pixels::PictureRect place = pixels::SharpFit(
        static_cast<int>(state.range(0)), static_cast<int>(state.range(1)), WIDTH, HEIGHT);
    pixels::SharpTables tables;
    if (!pixels::BuildSharpTables(tables, WIDTH, HEIGHT, place.width, place.height)) {
        state.SkipWithError("no sharp tables");
        return;
    }
    std::vector<std::uint32_t> sharp(static_cast<std::size_t>(place.width) * place.height);
    std::vector<std::uint32_t> scaled(static_cast<std::size_t>(WIDTH) * 2 * HEIGHT * 2);
    // As each present of a frame whose every row changed does it.
    auto subject = [&] {
        pixels::ConvertIndexedSharp(tables, indices.bits, indices.pitch, lookup.data(),
                                    sharp.data(), place.width * 4, {0, place.height});
    };
    auto whole2 = [&] {
        pixels::ConvertIndexedScaled(indices.bits, indices.pitch, lookup.data(), scaled.data(),
                                     WIDTH * 2 * 4, WIDTH, HEIGHT, 2);
    };
    benchmark::DoNotOptimize(sharp.data());
    benchmark::DoNotOptimize(scaled.data());
    bench::MeasureBeside(state, static_cast<std::int64_t>(sharp.size() * 4), subject,
                         bench::Floor("vs_whole_2", whole2),
                         bench::PortablePath("faster_than_portable", subject));
}

} // namespace

BENCHMARK(BM_SharpPresent)->Args({1280, 800})->Args({1920, 1080})->UseManualTime();
