// The SDL backend's side of the flip pacing (pacing/flip_pacing.h): the monotonic
// clock, the real display's refresh period as SDL tells it, and the waits. A present
// path calls FlipPicked once its picture is ready, shows it at the refresh that
// returns, and then FlipDone, which waits until the next frame is due to start.
#pragma once

#include "pacing/flip_pacing.h"

#include <SDL_video.h>

// Starts the pacing of the mode's refresh on the window's display.
void SdlStartPacing(SDL_Window *window);

// Now on the clock the pacing counts in.
host::Nanoseconds SdlNow();
void SdlSleepUntil(host::Nanoseconds when);

// The display's refresh period (0: unknown).
host::Nanoseconds SdlRefreshPeriod();

// The picture is ready: the refresh to show it at, on a display whose refreshes come at
// `phase` + j x the refresh period.
host::Nanoseconds FlipPicked(host::Nanoseconds phase);
// The picture was shown at `refresh`: waits until the next frame should start.
void FlipDone(host::Nanoseconds refresh);
