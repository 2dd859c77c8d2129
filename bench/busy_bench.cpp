// The whole frame of a maker's busy scene (busy_scene.h): the game's drawing, the
// changed rows and the conversion, every row changing every frame, presented whole to
// a screen of the picture's size. Beside the same frames with every pixel kernel on its portable
// path, so `faster_than_portable` is what the path the kernels take saves of the whole
// frame (run once per --pixel_path to compare the paths).
#include "beside.h"
#include "busy_scene.h"
#include "stage.h"

#include "display/display_mode.h"

namespace {

void BM_BusyFrame(benchmark::State &state) {
    bench::BringUpGame();
    bench::BusyScreen screen(SCREEN_WIDTH, SCREEN_HEIGHT, 1);
    int frame = 0;
    bool drawn = true;
    int converted = 0;
    auto whole = [&] {
        drawn = drawn && bench::DrawBusyFrame(++frame);
        converted = screen.Present();
    };
    whole();
    whole();
    if (!drawn || converted != SCREEN_HEIGHT) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
        return;
    }
    bench::MeasureBeside(state, SCREEN_WIDTH * SCREEN_HEIGHT * 4, whole,
                         bench::PortablePath("faster_than_portable", whole));
    if (!drawn || converted != SCREEN_HEIGHT) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
    }
}

BENCHMARK(BM_BusyFrame)->UseManualTime();

// The same frames presented sharp into the place SharpFit gives on a screen of
// range(0) x range(1), beside them presented whole at scale 2 on a 1280 x 960 screen:
// vs_whole_2 is the sharp frame's time in units of the whole one's; and beside the
// same sharp frames on the portable path: faster_than_portable.
void BM_BusySharpFrame(benchmark::State &state) {
    bench::BringUpGame();
    const int width = static_cast<int>(state.range(0));
    const int height = static_cast<int>(state.range(1));
    bench::BusySharpScreen sharp(width, height);
    bench::BusyScreen whole2(SCREEN_WIDTH * 2, SCREEN_HEIGHT * 2, 2);
    int frame = 0;
    bool drawn = true;
    int converted = 0;
    int wholeConverted = 0;
    auto subject = [&] {
        drawn = drawn && bench::DrawBusyFrame(++frame);
        converted = sharp.Present();
    };
    auto reference = [&] {
        drawn = drawn && bench::DrawBusyFrame(++frame);
        wholeConverted = whole2.Present();
    };
    subject();
    subject();
    reference();
    reference();
    if (!drawn || converted != SCREEN_HEIGHT || wholeConverted != SCREEN_HEIGHT) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
        return;
    }
    bench::MeasureBeside(state, std::int64_t{width} * height * 4, subject,
                         bench::Floor("vs_whole_2", reference),
                         bench::PortablePath("faster_than_portable", subject));
    if (!drawn || converted != SCREEN_HEIGHT || wholeConverted != SCREEN_HEIGHT) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
    }
}

} // namespace

BENCHMARK(BM_BusySharpFrame)->Args({1280, 800})->Args({1920, 1080})->UseManualTime();
