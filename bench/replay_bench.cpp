// Replaying a minute of play headless as brinto_replay does it (a fresh platform, the
// recording read and checked, WinMain to its end, every frame hashed), beside the same
// minute played live on the headless backend from the script it was recorded from;
// and the recording's size per minute of that steering at 60 Hz.
#include "beside.h"

#include "game_state_table.h"
#include "host/session.h"
#include "model/video.h"
#include "pixels/frame_hash.h"
#include "host/testing.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using bench::Floor;

// A minute at 60 Hz.
constexpr int FRAMES = 3600;
// A held key repeats after 40 frames, then every second frame, as X does by default.
constexpr int REPEAT_DELAY = 40;
constexpr int STEER_FRAMES = 75;

// Space on the title, then the arrows in turn, each held a little over a second with
// its repeats; S back to the title half-way and Space again; Esc at the end.
void Steer(int frame) {
    static const int arrows[] = {VK_RIGHT, VK_DOWN, VK_LEFT, VK_UP};
    if (frame == 10 || frame == FRAMES / 2 + 10) {
        TestKeyTap(VK_SPACE);
    } else if (frame == FRAMES / 2) {
        TestKeyTap('S');
    } else if (frame == FRAMES) {
        TestKeyDown(VK_ESCAPE);
    }
    if (frame < 20 || frame >= FRAMES - 10) {
        return;
    }
    const int held = (frame - 20) % STEER_FRAMES;
    const int arrow = arrows[((frame - 20) / STEER_FRAMES) % 4];
    if (held == 0) {
        TestKeyDown(arrow);
    } else if (held == STEER_FRAMES - 1) {
        TestKeyUp(arrow);
    } else if (held >= REPEAT_DELAY && held % 2 == 0) {
        TestKeyDown(arrow); // held: a repeat
    }
}

// A fresh platform and game; `start` begins the recording or the replay. Returns the
// frames presented, each one hashed.
int Play(const std::string &recording, bool record, bool script) {
    TestReset();
    TestRecordCalls(false);
    PutGameStateAtLoad();
    std::string error;
    if (!recording.empty() && !(record ? host::StartRecording(recording.c_str(), &error)
                                       : host::StartReplay(recording.c_str(), &error))) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::exit(1);
    }
    int frames = 0;
    std::uint64_t hashes = 0;
    TestSetPresentHook([&frames, &hashes](const std::uint8_t *indices, int width, int height,
                                          const PALETTEENTRY *palette) {
        ++frames;
        hashes ^= pixels::FrameHash(indices, width, height, palette);
    });
    if (script) {
        TestSetHook("Sleep", [&frames] {
            TestAdvanceTick(frames % 3 == 0 ? 16 : 15);
            Steer(frames);
        });
    }
    char commandLine[] = "";
    host::EndSession(WinMain(GetModuleHandleA(nullptr), nullptr, commandLine, SW_SHOWNORMAL));
    TestSetHook("Sleep", {});
    TestSetPresentHook({});
    benchmark::DoNotOptimize(hashes);
    return frames;
}

void BM_Replay(benchmark::State &state) {
    char path[] = "/tmp/brinto_replay_bench_XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0) {
        state.SkipWithError("no temporary file");
        return;
    }
    close(descriptor);
    const int frames = Play(path, true, true);
    std::FILE *file = std::fopen(path, "rb");
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fclose(file);

    auto replay = [&path] { Play(path, false, false); };
    auto live = [] { Play("", false, true); };
    bench::MeasureBeside(state, 0, replay, Floor("vs_live", live));
    state.counters["frames_per_second"] = frames / (state.counters["ns_per_call"] * 1e-9);
    state.counters["kib_per_minute"] = size / 1024.0 * FRAMES / frames;
    std::remove(path);
}

} // namespace

BENCHMARK(BM_Replay)->UseManualTime();
