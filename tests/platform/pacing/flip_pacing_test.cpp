// The flip pacing rule fed with made-up refresh sequences: on every display the
// flips shown come at the mode's 60 a second (never more), with no gap longer than
// the display forces, never two in one refresh, every ready frame shown once; and the
// frames start just before their tick, a frame that overruns shows at the following
// tick and the margin grows.
#include "case_name.h"
#include "pacing/flip_pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

namespace {

using host::Nanoseconds;

constexpr Nanoseconds MS = 1'000'000;
constexpr Nanoseconds SECOND = 1000 * MS;
constexpr Nanoseconds MODE_PERIOD = SECOND / host::MODE_REFRESH_HZ;

struct Display {
    const char *name;
    double hz;
    bool rateKnown;      // whether the rule is told the display's period
    Nanoseconds jitter;  // each refresh's time off its place, at most this either way
    Nanoseconds stallAt; // a refresh that comes 100 ms late at this time (0: none)
    double flipsPerSecond;
    Nanoseconds largestGap;    // outside the stall
    int refreshesBetweenFlips; // every gap, outside the stall (0: it varies)
};

std::vector<Nanoseconds> Refreshes(const Display &display, Nanoseconds length) {
    std::vector<Nanoseconds> times;
    std::mt19937 random(7);
    std::uniform_int_distribution<Nanoseconds> off(-display.jitter, display.jitter);
    const double period = 1e9 / display.hz;
    Nanoseconds stall = 0;
    for (int i = 1;; ++i) {
        const Nanoseconds at = static_cast<Nanoseconds>(i * period) + stall + off(random);
        if (display.stallAt != 0 && stall == 0 && at >= display.stallAt) {
            stall = 100 * MS;
            continue;
        }
        if (at > length) {
            return times;
        }
        times.push_back(at);
    }
}

struct Shown {
    Nanoseconds ready; // when the frame was ready to be shown
    Nanoseconds refresh;
};

// A game whose frames cost `cost(frame)`, flipping at each frame's end, on a backend
// that shows a ready flip at the first refresh that the rule lets show it and then
// waits until the rule's start for the next frame.
template <typename Cost>
std::vector<Shown> Play(const Display &display, const std::vector<Nanoseconds> &refreshes,
                        Cost cost) {
    host::FlipPacing pacing;
    host::StartFlipPacing(pacing, host::MODE_REFRESH_HZ,
                          display.rateKnown ? static_cast<Nanoseconds>(1e9 / display.hz) : 0);
    std::vector<Shown> shown;
    Nanoseconds start = 0;
    host::FrameStarted(pacing, start);
    std::size_t next = 0;
    for (int frame = 0;; ++frame) {
        const Nanoseconds ready = start + cost(frame);
        host::FlipReady(pacing, ready);
        while (next < refreshes.size() &&
               (refreshes[next] < ready || !host::RefreshShowsFlip(pacing, refreshes[next]))) {
            ++next;
        }
        if (next == refreshes.size()) {
            return shown;
        }
        shown.push_back({ready, refreshes[next]});
        start = std::max(host::FlipShown(pacing, refreshes[next]), refreshes[next]);
        host::FrameStarted(pacing, start);
        ++next;
    }
}

Nanoseconds SteadyCost(int) {
    return 1200'000;
}

class FlipPacingOnDisplays : public testing::TestWithParam<Display> {};

TEST_P(FlipPacingOnDisplays, ShowsTheModesRateWithoutDoublingARefresh) {
    const Display &display = GetParam();
    const std::vector<Nanoseconds> refreshes = Refreshes(display, 5 * SECOND);
    const std::vector<Shown> shown = Play(display, refreshes, SteadyCost);
    ASSERT_GT(shown.size(), 100u);

    const auto inSeconds = std::count_if(shown.begin(), shown.end(), [](const Shown &s) {
        return s.refresh >= SECOND && s.refresh < 4 * SECOND;
    });
    EXPECT_NEAR(static_cast<double>(inSeconds) / 3, display.flipsPerSecond, 0.5);
    for (Nanoseconds from = 0; from + SECOND <= 5 * SECOND; from += 10 * MS) {
        const auto inOne = std::count_if(shown.begin(), shown.end(), [from](const Shown &s) {
            return s.refresh >= from && s.refresh < from + SECOND;
        });
        ASSERT_LE(inOne, host::MODE_REFRESH_HZ + 1) << "in the second from " << from / MS << " ms";
    }

    const double period = 1e9 / display.hz;
    Nanoseconds largest = 0;
    for (std::size_t i = 1; i < shown.size(); ++i) {
        const Nanoseconds gap = shown[i].refresh - shown[i - 1].refresh;
        ASSERT_GT(shown[i].refresh, shown[i - 1].refresh) << "flip " << i;
        ASSERT_GE(shown[i].refresh, shown[i].ready) << "flip " << i << " shown before it was made";
        const bool acrossStall = display.stallAt != 0 && shown[i].refresh >= display.stallAt &&
                                 shown[i - 1].refresh < display.stallAt + 100 * MS;
        if (acrossStall) {
            EXPECT_LE(gap, 100 * MS + 2 * MODE_PERIOD + MS) << "flip " << i;
            continue;
        }
        largest = std::max(largest, gap);
        if (display.refreshesBetweenFlips != 0) {
            ASSERT_NEAR(static_cast<double>(gap) / period, display.refreshesBetweenFlips, 0.2)
                << "flip " << i << " at " << shown[i].refresh / 1e6 << " ms";
        }
    }
    EXPECT_LE(largest, display.largestGap);
}

const Display DISPLAYS[] = {
    {"Hz60", 60, true, 0, 0, 60, 17 * MS, 1},
    {"Hz60Jittering", 60, true, 300'000, 0, 60, 18 * MS, 1},
    {"Hz75", 75, true, 0, 0, 60, 27 * MS, 0},
    {"Hz120", 120, true, 0, 0, 60, 17 * MS, 2},
    {"Hz120Jittering", 120, true, 300'000, 0, 60, 18 * MS, 2},
    {"Hz144", 144, true, 0, 0, 60, 21 * MS, 0},
    {"Hz165", 165, true, 0, 0, 60, 19 * MS, 0},
    {"Hz240", 240, true, 0, 0, 60, 17 * MS, 4},
    {"Hz59_94", 59.94, true, 0, 0, 59.94, 17 * MS, 1},
    {"Hz119_88", 119.88, true, 0, 0, 59.94, 17 * MS, 2},
    {"Hz30", 30, true, 0, 0, 30, 34 * MS, 1},
    {"Hz60StallingFor100Ms", 60, true, 0, 4200 * MS, 60, 17 * MS, 1},
    {"Hz144StallingFor100Ms", 144, true, 0, 4200 * MS, 60, 21 * MS, 0},
    {"UnknownRate90Hz", 90, false, 0, 0, 60, 23 * MS, 0},
    {"UnknownRate144HzJittering", 144, false, 300'000, 0, 60, 22 * MS, 0},
};
INSTANTIATE_TEST_SUITE_P(Displays, FlipPacingOnDisplays, testing::ValuesIn(DISPLAYS), CaseName());

// A steady display's refreshes at known times: the backend that computes the refresh
// (the SDL paths) shows each flip where the one that is told every refresh (the page)
// does.
void ShowsTheSameRefreshes(const Display &display) {
    const Nanoseconds period = static_cast<Nanoseconds>(1e9 / display.hz);
    std::vector<Nanoseconds> refreshes;
    for (Nanoseconds at = period; at < 3 * SECOND; at += period) {
        refreshes.push_back(at);
    }
    const std::vector<Shown> told = Play(display, refreshes, SteadyCost);

    host::FlipPacing pacing;
    host::StartFlipPacing(pacing, host::MODE_REFRESH_HZ, period);
    Nanoseconds start = 0;
    host::FrameStarted(pacing, start);
    for (std::size_t i = 0; i < told.size(); ++i) {
        const Nanoseconds ready = start + SteadyCost(0);
        host::FlipReady(pacing, ready);
        const Nanoseconds refresh = host::RefreshShowingFlip(pacing, ready, period);
        ASSERT_EQ(refresh, told[i].refresh) << "flip " << i;
        start = std::max(host::FlipShown(pacing, refresh), refresh);
        host::FrameStarted(pacing, start);
    }
}

TEST(FlipPacing, TheRefreshComputedIsTheOneTold) {
    for (const Display &display : DISPLAYS) {
        if (display.jitter != 0 || display.stallAt != 0 || !display.rateKnown) {
            continue;
        }
        SCOPED_TRACE(display.name);
        ShowsTheSameRefreshes(display);
    }
}

// Steady frames on a 60 Hz display start just before their tick: from a frame's start
// to its refresh is its cost and a margin of about a millisecond, not a whole period.
TEST(FlipPacing, SteadyFramesStartJustBeforeTheirTick) {
    const Display display{"Hz60", 60, true, 0, 0, 0, 0, 0};
    const std::vector<Shown> shown = Play(display, Refreshes(display, 3 * SECOND), SteadyCost);
    ASSERT_GT(shown.size(), 150u);
    for (std::size_t i = 60; i < shown.size(); ++i) {
        const Nanoseconds ahead = shown[i].refresh - shown[i].ready;
        ASSERT_GE(ahead, 0) << "frame " << i;
        ASSERT_LE(ahead, 1100'000) << "frame " << i << " was ready too early";
        ASSERT_NEAR(shown[i].refresh - shown[i - 1].refresh, MODE_PERIOD, 2) << "frame " << i;
    }
}

// One frame that takes longer than a period is shown at the following tick; none is
// lost, the frames after it have a larger margin (grown by the overrun, up to a
// quarter of a period) and it shrinks again.
TEST(FlipPacing, AFrameThatOverrunsShowsAtTheNextTickAndTheMarginGrows) {
    const Display display{"Hz60", 60, true, 0, 0, 0, 0, 0};
    constexpr int SLOW = 100;
    const std::vector<Shown> shown = Play(display, Refreshes(display, 4 * SECOND), [](int frame) {
        return frame == SLOW ? 10 * MS : 1200'000;
    });
    ASSERT_GT(shown.size(), SLOW + 121u);
    for (std::size_t i = 61; i < shown.size(); ++i) {
        const Nanoseconds gap = shown[i].refresh - shown[i - 1].refresh;
        EXPECT_NEAR(gap, i == SLOW ? 2 * MODE_PERIOD : MODE_PERIOD, 2) << "frame " << i;
    }
    const auto ahead = [&](std::size_t i) { return shown[i].refresh - shown[i].ready; };
    EXPECT_GT(ahead(SLOW + 1), ahead(SLOW - 1) + 3 * MS);
    EXPECT_LT(ahead(SLOW + 1), 5 * MS);
    EXPECT_LT(ahead(SLOW + 120), ahead(SLOW + 1));
}

// Frames held up now and then (one in 40 costs 4 ms instead of 1.2) grow the margin
// until they fit: after the first second none is late, and the others are ready no
// earlier than such a frame needs.
TEST(FlipPacing, FramesHeldUpNowAndThenGrowTheMarginUntilTheyFit) {
    const Display display{"Hz60", 60, true, 0, 0, 0, 0, 0};
    const std::vector<Shown> shown = Play(display, Refreshes(display, 4 * SECOND), [](int frame) {
        return frame % 40 == 39 ? 4 * MS : 1200'000;
    });
    ASSERT_GT(shown.size(), 200u);
    for (std::size_t i = 60; i < shown.size(); ++i) {
        EXPECT_NEAR(shown[i].refresh - shown[i - 1].refresh, MODE_PERIOD, 2) << "frame " << i;
        EXPECT_LE(shown[i].refresh - shown[i].ready, 5 * MS) << "frame " << i;
    }
}

// Frames whose cost varies by half a millisecond, as a sleep's overshoot does: after
// the first second no refresh is missed, and no frame is ready more than 2 ms before
// its refresh.
TEST(FlipPacing, FramesOfVaryingCostMissNoRefresh) {
    const Display display{"Hz60", 60, true, 0, 0, 0, 0, 0};
    std::mt19937 random(11);
    std::uniform_int_distribution<Nanoseconds> cost(1000'000, 1500'000);
    const std::vector<Shown> shown =
        Play(display, Refreshes(display, 6 * SECOND), [&](int) { return cost(random); });
    ASSERT_GT(shown.size(), 300u);
    for (std::size_t i = 61; i < shown.size(); ++i) {
        ASSERT_NEAR(shown[i].refresh - shown[i - 1].refresh, MODE_PERIOD, 2) << "frame " << i;
        ASSERT_LE(shown[i].refresh - shown[i].ready, 2 * MS) << "frame " << i;
    }
}

} // namespace
