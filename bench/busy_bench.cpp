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

} // namespace

BENCHMARK(BM_BusyFrame)->UseManualTime();
