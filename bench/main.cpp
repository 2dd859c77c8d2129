// The benchmark driver: runs every benchmark with the console report, keeps each
// ratio counter (the median when the run has repetitions), and ends with a table of
// the ratios against the targets for this frame path.
#include "pixels/cpu_features.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// A ratio counter of one benchmark and the bound it should keep: at most `bound`
// for a time ratio to a floor, at least `bound` for a speed-up over SDL.
struct Target {
    const char *benchmark;
    const char *counter;
    const char *what;
    bool atMost;
    double bound;
};

constexpr Target TARGETS[] = {
    {"BM_Blit/BackgroundUnkeyed", "vs_memcpy", "unkeyed BltFast 640 x 480, time / memcpy", true,
     1.2},
    {"BM_Blit/BackgroundUnkeyed", "faster_than_sdl", "unkeyed BltFast 640 x 480, SDL / ours", false,
     1.0},
    {"BM_Blit/TitleLogoKeyed", "vs_memcpy", "keyed band 640 x 100, time / memcpy", true, 3.0},
    {"BM_Blit/TitleLogoKeyed", "faster_than_sdl", "keyed band 640 x 100, SDL / ours", false, 10.0},
    {"BM_Blit/TitleLogoKeyed", "vs_opaque_runs", "keyed band 640 x 100, time / memcpy of runs",
     true, 1.5},
    {"BM_Blit/TitleLogoKeyed", "faster_than_sdl_rle", "keyed band 640 x 100, SDL RLE / ours", false,
     3.0},
    {"BM_Blit/TitlePromptKeyed", "vs_memcpy", "keyed band 640 x 35, time / memcpy", true, 3.0},
    {"BM_Blit/TitlePromptKeyed", "faster_than_sdl", "keyed band 640 x 35, SDL / ours", false, 10.0},
    {"BM_Blit/TitlePromptKeyed", "vs_opaque_runs", "keyed band 640 x 35, time / memcpy of runs",
     true, 1.5},
    {"BM_Blit/TitlePromptKeyed", "faster_than_sdl_rle", "keyed band 640 x 35, SDL RLE / ours",
     false, 3.0},
    {"BM_Blit/SpriteKeyed", "faster_than_sdl", "keyed sprite 8 x 8 per call, SDL / ours", false,
     2.0},
    {"BM_Blit/SpriteKeyed", "faster_than_sdl_rle", "keyed sprite 8 x 8 per call, SDL RLE / ours",
     false, 2.0},
    {"BM_Blit/GlyphKeyed", "faster_than_sdl", "keyed glyph 8 x 16 per call, SDL / ours", false,
     2.0},
    {"BM_Blit/GlyphKeyed", "faster_than_sdl_rle", "keyed glyph 8 x 16 per call, SDL RLE / ours",
     false, 2.0},
    {"BM_ColorFill", "vs_memset", "colour fill 640 x 480, time / memset", true, 1.2},
    {"BM_ColorFill", "faster_than_sdl", "colour fill 640 x 480, SDL / ours", false, 1.0},
    {"BM_PresentConversion", "vs_memcpy", "present 8 -> 32 bit, time / memcpy 32-bit", true, 1.5},
    {"BM_PresentConversion", "vs_widen", "present 8 -> 32 bit, time / widening each index", true,
     1.2},
    {"BM_TitleFrame", "vs_floor", "title frame, time / floor", true, 2.0},
    {"BM_TitleFrame", "faster_than_sdl", "title frame, SDL / ours", false, 1.0},
    {"BM_PlayFrame", "vs_floor", "play frame, time / floor", true, 2.0},
    {"BM_PlayFrame", "faster_than_sdl", "play frame, SDL / ours", false, 1.0},
    {"BM_Startup", "faster_than_sdl", "start-up, SDL load+convert / InitDisplay", false, 1.0},
    {"BM_Replay", "frames_per_second", "replay, frames a second headless", false, 20000},
    {"BM_Replay", "vs_live", "replay, time / the same run live", true, 1.5},
    {"BM_Replay", "kib_per_minute", "recording, KiB a minute of steering", true, 20},
    {"BM_MixerFrame_OutputRate", "times_memcpy",
     "mixer frame, 8 sounds at the output's rate, time / memcpy", true, 4.0},
    {"BM_MixerFrame_GameMixture", "times_memcpy", "mixer frame, 8 sounds resampled, time / memcpy",
     true, 4.0},
};

// Counters by benchmark: a median replaces the single runs' values.
class SummaryReporter : public benchmark::ConsoleReporter {
  public:
    explicit SummaryReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            const bool single = run.run_type == Run::RT_Iteration;
            std::map<std::string, double> &counters = found[run.run_name.function_name];
            if (run.error_occurred || !(median || single)) {
                continue;
            }
            if (median) {
                medians.insert(run.run_name.function_name);
            } else if (medians.count(run.run_name.function_name) != 0) {
                continue;
            }
            for (const auto &[name, counter] : run.counters) {
                counters[name] = counter.value;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    // The table, in Markdown, and how many targets were missed.
    void PrintSummary() const {
        std::printf("\n| case | median | target | |\n|---|---:|---:|---|\n");
        int missed = 0;
        for (const Target &target : TARGETS) {
            auto benchmark = found.find(target.benchmark);
            if (benchmark == found.end()) {
                continue; // filtered out of this run
            }
            auto counter = benchmark->second.find(target.counter);
            const char *bound = target.atMost ? "<=" : ">=";
            if (counter == benchmark->second.end()) {
                std::printf("| %s | not measured | %s %.1f | missed |\n", target.what, bound,
                            target.bound);
                ++missed;
                continue;
            }
            const double value = counter->second;
            const bool met = target.atMost ? value <= target.bound : value >= target.bound;
            missed += met ? 0 : 1;
            std::printf("| %s | %.2f | %s %.1f | %s |\n", target.what, value, bound, target.bound,
                        met ? "met" : "missed");
        }
        std::printf("\n%d target(s) missed; machine: %u cores, %s; pixel path %s\n", missed,
                    std::thread::hardware_concurrency(), CpuModel().c_str(),
                    pixels::PathName(pixels::CurrentPath()));
    }

  private:
    static std::string CpuModel() {
        std::ifstream cpuinfo("/proc/cpuinfo");
        std::string line;
        while (std::getline(cpuinfo, line)) {
            if (line.rfind("model name", 0) == 0) {
                return line.substr(line.find(':') + 2);
            }
        }
        return "unknown processor";
    }

    std::map<std::string, std::map<std::string, double>> found;
    std::set<std::string> medians;
};

// `--pixel_path=NAME` (a name of pixels::PathName): every pixel kernel takes that path
// instead of the fastest, so that one processor measures the paths of others. Taken out
// of argv; false, with a message, where the name is unknown or the path does not run.
bool TakePixelPath(int &argc, char **argv) {
    constexpr char FLAG[] = "--pixel_path=";
    int kept = 1;
    bool ok = true;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], FLAG, sizeof FLAG - 1) != 0) {
            argv[kept++] = argv[i];
            continue;
        }
        const char *name = argv[i] + sizeof FLAG - 1;
        bool found = false;
        for (pixels::Path path : pixels::ALL_PATHS) {
            if (std::strcmp(name, pixels::PathName(path)) == 0) {
                found = true;
                if (!pixels::UsePath(path)) {
                    std::fprintf(stderr, "--pixel_path: %s does not run here\n", name);
                    ok = false;
                }
            }
        }
        if (!found) {
            std::fprintf(stderr,
                         "--pixel_path: unknown path '%s' (portable, sse2, avx2, avx512, neon, "
                         "wasm-simd)\n",
                         name);
            ok = false;
        }
    }
    argc = kept;
    argv[argc] = nullptr;
    return ok;
}

} // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (!TakePixelPath(argc, argv) || benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    // Coloured only on a terminal, so that a saved report stays plain text.
    SummaryReporter reporter(isatty(STDOUT_FILENO) ? benchmark::ConsoleReporter::OO_ColorTabular
                                                   : benchmark::ConsoleReporter::OO_Tabular);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    reporter.PrintSummary();
    return 0;
}
