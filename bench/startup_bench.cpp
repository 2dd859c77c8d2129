// Start-up, each case in a fresh process so that nothing measured before it (heap,
// caches, loaded code) moves its time: brinto_startup runs the game's InitDisplay on
// the headless platform, or SDL loading the same four bitmaps from memory and
// converting them to the display format, and reports the one start-up it timed.
// The game's start-up runs its pixel kernels on the path this process takes
// (--pixel_path). Every iteration runs both, in turns of order; the time is the game's, and
// `faster_than_sdl` the ratio of the two totals.
#include "beside.h"

#include "pixels/cpu_features.h"

#include <cstdio>
#include <string>

namespace {

// The microseconds one fresh brinto_startup reports for `which`, its pixel kernels on
// the path this process takes; negative if it fails.
double FreshStartup(const char *which) {
    // Every symbol bound at load, so that resolving the first calls of each library
    // stays out of both timings.
    const std::string command = std::string("LD_BIND_NOW=1 '") + BRINTO_STARTUP_PROGRAM + "' " +
                                which + " " + pixels::PathName(pixels::CurrentPath());
    FILE *output = popen(command.c_str(), "r");
    if (output == nullptr) {
        return -1;
    }
    double microseconds = -1;
    if (std::fscanf(output, "%lf", &microseconds) != 1) {
        microseconds = -1;
    }
    return pclose(output) == 0 ? microseconds : -1;
}

void BM_Startup(benchmark::State &state) {
    double game = 0;
    double sdl = 0;
    bool gameFirst = true;
    for (auto _ : state) {
        double ours = 0;
        double theirs = 0;
        if (gameFirst) {
            ours = FreshStartup("game");
            theirs = FreshStartup("sdl");
        } else {
            theirs = FreshStartup("sdl");
            ours = FreshStartup("game");
        }
        gameFirst = !gameFirst;
        if (ours < 0 || theirs < 0) {
            state.SkipWithError("brinto_startup failed");
            return;
        }
        state.SetIterationTime(ours * 1e-6);
        game += ours;
        sdl += theirs;
    }
    state.counters["us_per_startup"] = game / static_cast<double>(state.iterations());
    state.counters["sdl_us"] = sdl / static_cast<double>(state.iterations());
    state.counters["faster_than_sdl"] = sdl / game;
}

} // namespace

BENCHMARK(BM_Startup)->UseManualTime()->Iterations(15);
