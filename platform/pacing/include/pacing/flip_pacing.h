// When a flip is shown, and when the frame after it starts. The display mode the game
// sets has a refresh of its own (60 Hz for 640 x 480 x 8, its default rate), and a flip
// is shown at the next tick of that mode's clock whatever rate the real display runs
// at: the real refresh that shows it is the first at or after the tick, or, where the
// display's rate is a whole multiple of the mode's (60, 120, 240 Hz, and 59.94 Hz
// alike), the one nearest the tick, the ticks then following the display's refreshes
// (a flip every N refreshes). No refresh shows two flips.
//
// The flip then returns, and the next frame starts, as late before the mode's next
// tick as that frame's cost allows: what the recent frames cost (all but the few
// largest) and a margin that grows when a frame overruns its tick (it is shown at the
// following one; the margin then has room for a frame of that cost) and shrinks again
// while frames are on time. Only the moment each frame is computed moves.
//
// Pure: the backends give the times (nanoseconds of one monotonic clock) and do the
// waiting; the rule lives here once.
#pragma once

#include <cstdint>

namespace host {

using Nanoseconds = std::int64_t;

// The refresh of the only display mode there is, 640 x 480 x 8 at its default rate.
constexpr int MODE_REFRESH_HZ = 60;

// The costs of this many recent frames are kept.
constexpr int PACED_FRAMES = 64;

struct FlipPacing {
    Nanoseconds modePeriod = 0;
    Nanoseconds refreshPeriod = 0; // the real display's; 0 while unknown
    bool locked = false;           // the display's rate is a whole multiple of the mode's
    bool shownAny = false;
    Nanoseconds lastTick = 0;  // the mode tick of the last flip shown
    Nanoseconds lastShown = 0; // the refresh that showed it
    Nanoseconds due = 0;       // the tick of the flip ready to be shown
    Nanoseconds planned = 0;   // the tick the current frame was started for
    Nanoseconds frameStart = 0;
    bool started = false; // frameStart holds the start of the current frame
    bool judged = false;  // the ready flip's frame was started after a flip shown
    Nanoseconds costs[PACED_FRAMES] = {};
    int costCount = 0;
    Nanoseconds estimate = 0; // the cost the current frame was started for
    Nanoseconds margin = 0;
};

// Starts the pacing of a mode of `modeHz` on a display refreshing every
// `refreshPeriod` (0: unknown).
void StartFlipPacing(FlipPacing &pacing, int modeHz, Nanoseconds refreshPeriod);
// The display's refresh period, learnt or changed (0: unknown).
void SetRefreshPeriod(FlipPacing &pacing, Nanoseconds refreshPeriod);

// A frame is ready to be shown at `now`: returns its tick, the first of the mode's at
// or after `now` and after the last one shown.
Nanoseconds FlipReady(FlipPacing &pacing, Nanoseconds now);
// Whether the real refresh at `refresh` shows the ready flip.
bool RefreshShowsFlip(const FlipPacing &pacing, Nanoseconds refresh);
// The first refresh at or after `now` that shows the ready flip, on a display whose
// refreshes come at `phase` + j x the refresh period; without a known period, the
// flip's tick (or `now`, when that is later).
Nanoseconds RefreshShowingFlip(const FlipPacing &pacing, Nanoseconds now, Nanoseconds phase);
// The ready flip was shown at `refresh`: returns when the next frame should start, its
// tick less the recent frames' cost and the margin. A flip shown a refresh or more
// after the tick its frame was started for has overrun, and the margin grows.
Nanoseconds FlipShown(FlipPacing &pacing, Nanoseconds refresh);
// The next frame started (the flip returned) at `now`; its cost runs from here to its
// FlipReady.
void FrameStarted(FlipPacing &pacing, Nanoseconds now);

} // namespace host
