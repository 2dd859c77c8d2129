// Flip pacing on SDL: the rule's times on the steady clock.
#include "sdl/sdl_pacing.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

host::FlipPacing pacing;

} // namespace

void SdlStartPacing(SDL_Window *window) {
    SDL_DisplayMode mode{};
    const bool known = SDL_GetWindowDisplayMode(window, &mode) == 0 && mode.refresh_rate > 0;
    host::StartFlipPacing(pacing, host::MODE_REFRESH_HZ,
                          known ? 1'000'000'000 / mode.refresh_rate : 0);
    host::FrameStarted(pacing, SdlNow());
}

host::Nanoseconds SdlNow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

void SdlSleepUntil(host::Nanoseconds when) {
    std::this_thread::sleep_until(Clock::time_point(
        std::chrono::duration_cast<Clock::duration>(std::chrono::nanoseconds(when))));
}

host::Nanoseconds SdlRefreshPeriod() {
    return pacing.refreshPeriod;
}

host::Nanoseconds FlipPicked(host::Nanoseconds phase) {
    const host::Nanoseconds now = SdlNow();
    host::FlipReady(pacing, now);
    return host::RefreshShowingFlip(pacing, now, phase);
}

// A late wake-up counts in the next frame's cost: where wake-ups are often late, the
// frames start that much earlier.
void FlipDone(host::Nanoseconds refresh) {
    const host::Nanoseconds start = host::FlipShown(pacing, refresh);
    const host::Nanoseconds now = SdlNow();
    SdlSleepUntil(start);
    host::FrameStarted(pacing, std::max(start, now));
}
