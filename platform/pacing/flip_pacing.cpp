// The flip pacing rule: the mode's clock, the real refresh that shows each flip, and
// the moment the next frame starts.
#include "pacing/flip_pacing.h"

#include <algorithm>

namespace host {

namespace {

constexpr Nanoseconds SECOND = 1'000'000'000;
constexpr Nanoseconds FIRST_MARGIN = 1'000'000;
constexpr Nanoseconds LEAST_MARGIN = 500'000;
// A display within 1/200 of a whole multiple of the mode's rate counts as one.
constexpr Nanoseconds MULTIPLE_TOLERANCE = 200;
// The largest recent costs left out of the estimate of the next frame's.
constexpr int OUTLIERS = 3;

// The first t = from + k x step (k >= 0) at or after `at`.
Nanoseconds FirstStepAtOrAfter(Nanoseconds from, Nanoseconds step, Nanoseconds at) {
    if (at <= from) {
        return from;
    }
    return from + (at - from + step - 1) / step * step;
}

// The cost that all but the OUTLIERS largest of the recent frames kept within: a
// frame held up now and then (a late wake-up, a busy machine) is left to the margin
// instead of making every frame start early.
Nanoseconds RecentCost(const FlipPacing &pacing) {
    const int count = std::min(pacing.costCount, PACED_FRAMES);
    if (count == 0) {
        return 0;
    }
    Nanoseconds sorted[PACED_FRAMES];
    std::copy(pacing.costs, pacing.costs + count, sorted);
    const int kept = std::max(count - 1 - OUTLIERS, 0);
    std::nth_element(sorted, sorted + kept, sorted + count);
    return sorted[kept];
}

} // namespace

void StartFlipPacing(FlipPacing &pacing, int modeHz, Nanoseconds refreshPeriod) {
    pacing = FlipPacing{};
    pacing.modePeriod = SECOND / modeHz;
    pacing.margin = FIRST_MARGIN;
    SetRefreshPeriod(pacing, refreshPeriod);
}

void SetRefreshPeriod(FlipPacing &pacing, Nanoseconds refreshPeriod) {
    pacing.refreshPeriod = refreshPeriod > 0 ? refreshPeriod : 0;
    pacing.locked = false;
    if (pacing.refreshPeriod > 0 && pacing.refreshPeriod < 2 * pacing.modePeriod) {
        const Nanoseconds refreshes =
            (pacing.modePeriod + pacing.refreshPeriod / 2) / pacing.refreshPeriod;
        const Nanoseconds off = refreshes * pacing.refreshPeriod - pacing.modePeriod;
        pacing.locked = (off < 0 ? -off : off) * MULTIPLE_TOLERANCE <= pacing.modePeriod;
    }
}

Nanoseconds FlipReady(FlipPacing &pacing, Nanoseconds now) {
    if (pacing.started) {
        pacing.costs[pacing.costCount % PACED_FRAMES] = now - pacing.frameStart;
        ++pacing.costCount;
    }
    if (!pacing.shownAny) {
        pacing.due = now;
    } else {
        pacing.due =
            FirstStepAtOrAfter(pacing.lastTick + pacing.modePeriod, pacing.modePeriod, now);
    }
    pacing.judged = pacing.started && pacing.shownAny;
    pacing.started = false;
    return pacing.due;
}

bool RefreshShowsFlip(const FlipPacing &pacing, Nanoseconds refresh) {
    const Nanoseconds early = pacing.locked ? pacing.refreshPeriod / 2 : 0;
    if (refresh < pacing.due - early) {
        return false;
    }
    if (!pacing.shownAny) {
        return true;
    }
    return pacing.refreshPeriod > 0 ? refresh - pacing.lastShown >= pacing.refreshPeriod / 2
                                    : refresh > pacing.lastShown;
}

Nanoseconds RefreshShowingFlip(const FlipPacing &pacing, Nanoseconds now, Nanoseconds phase) {
    if (pacing.refreshPeriod == 0) {
        return std::max(now, pacing.due);
    }
    Nanoseconds refresh = now <= phase
                              ? phase - (phase - now) / pacing.refreshPeriod * pacing.refreshPeriod
                              : FirstStepAtOrAfter(phase, pacing.refreshPeriod, now);
    while (!RefreshShowsFlip(pacing, refresh)) {
        refresh += pacing.refreshPeriod;
    }
    return refresh;
}

Nanoseconds FlipShown(FlipPacing &pacing, Nanoseconds refresh) {
    if (pacing.judged) {
        // Shown a refresh or more after the tick the frame was started for: it overran.
        const Nanoseconds late = pacing.locked              ? pacing.refreshPeriod / 2
                                 : pacing.refreshPeriod > 0 ? pacing.refreshPeriod
                                                            : pacing.modePeriod;
        if (refresh - pacing.planned >= late) {
            // At least twice what it was, and enough for a frame that cost what this one did.
            const Nanoseconds over = pacing.costs[(pacing.costCount - 1) % PACED_FRAMES] -
                                     pacing.estimate + LEAST_MARGIN;
            pacing.margin = std::min(std::max(pacing.margin * 2, over), pacing.modePeriod / 4);
        } else {
            pacing.margin = std::max(pacing.margin - pacing.margin / 1024, LEAST_MARGIN);
        }
    }
    if (pacing.locked && !pacing.shownAny) {
        pacing.lastTick = refresh;
    } else if (pacing.locked) {
        // The ticks follow the refreshes: the tick nearest this one moves an eighth of
        // the way to it, so that one refresh's jitter does not move the next deadline.
        const Nanoseconds ticks =
            (refresh - pacing.due + pacing.modePeriod / 2) / pacing.modePeriod;
        const Nanoseconds tick = pacing.due + std::max<Nanoseconds>(ticks, 0) * pacing.modePeriod;
        const Nanoseconds off = refresh - tick;
        pacing.lastTick = off > pacing.refreshPeriod / 2 || -off > pacing.refreshPeriod / 2
                              ? refresh
                              : tick + off / 8;
    } else {
        // The latest tick that has come: the flip's own, or a later one after a stall.
        const Nanoseconds ticks =
            refresh > pacing.due ? (refresh - pacing.due) / pacing.modePeriod : 0;
        pacing.lastTick = pacing.due + ticks * pacing.modePeriod;
    }
    pacing.lastShown = refresh;
    pacing.shownAny = true;
    pacing.planned = pacing.lastTick + pacing.modePeriod;
    pacing.estimate = RecentCost(pacing);
    return pacing.planned - pacing.estimate - pacing.margin;
}

void FrameStarted(FlipPacing &pacing, Nanoseconds now) {
    pacing.frameStart = now;
    pacing.started = true;
}

} // namespace host
