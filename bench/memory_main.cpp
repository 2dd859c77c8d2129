// Peak resident memory of a headless run: the game brought up as the program brings
// it up, 500 title frames, then Space and 500 play frames with Right held; printed
// beside the sizes of the surfaces the game draws with.
#include "app/frame.h"
#include "display/display_objects.h"
#include "display/lifecycle.h"
#include "game_start.h"
#include "host/testing.h"
#include "scenes/game_state.h"

#include <sys/resource.h>

#include <cstdio>

namespace {

constexpr int FRAMES_PER_SCENE = 500;
// A frame's worth of simulated time, so the frame-rate line refreshes as it would.
constexpr DWORD FRAME_MS = 16;

long PeakResidentKib() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss; // KiB on Linux
}

long SurfaceBytes(IDirectDrawSurface7 *surface, const char *name) {
    DDSURFACEDESC2 desc{};
    desc.dwSize = sizeof desc;
    if (surface == nullptr || surface->GetSurfaceDesc(&desc) != DD_OK) {
        std::printf("  %-8s unavailable\n", name);
        return 0;
    }
    const long bytes = static_cast<long>(desc.dwHeight) * desc.lPitch;
    std::printf("  %-8s %4lu x %3lu, %3lu bits: %4ld KiB\n", name,
                static_cast<unsigned long>(desc.dwWidth), static_cast<unsigned long>(desc.dwHeight),
                static_cast<unsigned long>(desc.ddpfPixelFormat.dwRGBBitCount), bytes / 1024);
    return bytes;
}

void RunFrames(int count) {
    for (int i = 0; i < count; ++i) {
        RunFrame();
        TestAdvanceTick(FRAME_MS);
    }
}

} // namespace

int main() {
    const long before = PeakResidentKib();
    TestReset();
    if (StartGameAsWinMain() == nullptr) {
        std::fprintf(stderr, "brinto_memory: the display could not be brought up\n");
        return 1;
    }
    TestRecordCalls(false);
    RunFrames(FRAMES_PER_SCENE);
    TestKeyDown(VK_SPACE);
    RunFrames(1);
    TestKeyUp(VK_SPACE);
    TestKeyDown(VK_RIGHT);
    RunFrames(FRAMES_PER_SCENE - 1);
    const bool played = sceneState == SCENE_PLAY;
    const int presents = TestPresentedFrame().presents;

    std::printf("surfaces:\n");
    long surfaces = 0;
    surfaces += SurfaceBytes(primarySurface, "primary");
    surfaces += SurfaceBytes(backBuffer, "back");
    surfaces += SurfaceBytes(backImageSurface, "BACKIMG");
    surfaces += SurfaceBytes(stringsSurface, "STRINGS");
    surfaces += SurfaceBytes(titleSurface, "TITLE");
    surfaces += SurfaceBytes(charaSurface, "CHARA");
    std::printf("sum of surface sizes: %ld KiB\n", surfaces / 1024);
    std::printf("peak resident memory after %d headless frames (%d presented): %ld KiB "
                "(%ld KiB before start-up)\n",
                2 * FRAMES_PER_SCENE, presents, PeakResidentKib(), before);
    ReleaseDisplay();
    return played ? 0 : 1;
}
