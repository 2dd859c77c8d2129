// The whole frame of a maker's busy scene (busy_scene.h): the game's drawing, the
// changed rows and the conversion, every row changing every frame, presented whole to
// a 640 x 480 screen. Beside the same frames with every pixel kernel on its portable
// path, so `faster_than_portable` is what the path the kernels take saves of the whole
// frame (run once per --pixel_path to compare the paths).
#include "beside.h"
#include "busy_scene.h"
#include "stage.h"

namespace {

void BM_BusyFrame(benchmark::State &state) {
    bench::BringUpGame();
    bench::BusyScreen screen(640, 480, 1);
    int frame = 0;
    bool drawn = true;
    int converted = 0;
    auto whole = [&] {
        drawn = drawn && bench::DrawBusyFrame(++frame);
        converted = screen.Present();
    };
    whole();
    whole();
    if (!drawn || converted != 480) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
        return;
    }
    bench::MeasureBeside(state, 640 * 480 * 4, whole,
                         bench::PortablePath("faster_than_portable", whole));
    if (!drawn || converted != 480) {
        state.SkipWithError("a busy frame was not drawn, or not every row changed");
    }
}

} // namespace

BENCHMARK(BM_BusyFrame)->UseManualTime();
