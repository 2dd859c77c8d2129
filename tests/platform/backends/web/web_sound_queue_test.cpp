// The page's sound queue: how many frames a pull mixes for what is queued ahead of the
// worklet, whatever the counts (a lagging report, counts beyond 32 bits, no rate), and
// the mix's samples as Web Audio's planar floats, each channel on its own side.
#include "web/web_sound_queue.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct QueueCase {
    const char *name;
    std::uint32_t rate;
    std::uint64_t sent;
    std::uint64_t played;
    std::size_t toMix;
};

constexpr std::uint64_t BEYOND_32_BITS = std::uint64_t{1} << 40;

const QueueCase QUEUE_CASES[] = {
    {"EmptyAt48000", 48000, 0, 0, 1536},
    {"EmptyAt44100RoundsUp", 44100, 0, 0, 1412},
    {"PartPlayed", 48000, 1536, 500, 500},
    {"AllPlayed", 48000, 4000, 4000, 1536},
    {"Full", 48000, 2536, 1000, 0},
    {"FullerThanTheRateAsks", 22050, 5000, 0, 0},
    {"PlayedBeyondSentIsEmpty", 48000, 100, 300, 1536},
    {"CountsBeyond32Bits", 48000, BEYOND_32_BITS + 100, BEYOND_32_BITS, 1436},
    {"NoRate", 0, 0, 0, 0},
};

class FramesToQueueTest : public ::testing::TestWithParam<QueueCase> {};

TEST_P(FramesToQueueTest, TopsTheQueueUpToItsSize) {
    const QueueCase &c = GetParam();
    EXPECT_EQ(FramesToQueue(c.sent, c.played, c.rate), c.toMix);
}

INSTANTIATE_TEST_SUITE_P(Counts, FramesToQueueTest, ::testing::ValuesIn(QUEUE_CASES), CaseName());

// A pull after any report leaves the queue at its size, never beyond it: the delay a
// new sound waits behind the queue is bounded.
TEST(FramesToQueue, AQueueToppedUpHoldsItsSize) {
    for (const std::uint32_t rate : {11025u, 44100u, 48000u, 96000u}) {
        std::uint64_t sent = 0;
        for (std::uint64_t played = 0; played <= sent; played += 97) {
            sent += FramesToQueue(sent, played, rate);
            ASSERT_EQ(sent - played, SoundQueueFrames(rate)) << rate << " Hz, played " << played;
            if (played > 20000) {
                break;
            }
        }
    }
}

struct SampleCase {
    const char *name;
    std::int16_t left;
    std::int16_t right;
    float leftOut;
    float rightOut;
};

const SampleCase SAMPLE_CASES[] = {
    {"Silence", 0, 0, 0.0f, 0.0f},
    {"Extremes", -32768, 32767, -1.0f, 32767.0f / 32768.0f},
    {"Halves", 16384, -16384, 0.5f, -0.5f},
    {"Smallest", 1, -1, 1.0f / 32768.0f, -1.0f / 32768.0f},
};

class SplitToFloatTest : public ::testing::TestWithParam<SampleCase> {};

TEST_P(SplitToFloatTest, EachChannelToItsSide) {
    const SampleCase &c = GetParam();
    // The frame between two others, so that a channel read from the wrong frame shows.
    const std::int16_t interleaved[] = {111, 222, c.left, c.right, 333, 444};
    float left[3] = {};
    float right[3] = {};
    SplitToFloat(interleaved, 3, left, right);
    EXPECT_EQ(left[1], c.leftOut);
    EXPECT_EQ(right[1], c.rightOut);
    EXPECT_EQ(left[0], 111.0f / 32768.0f);
    EXPECT_EQ(right[2], 444.0f / 32768.0f);
}

INSTANTIATE_TEST_SUITE_P(Samples, SplitToFloatTest, ::testing::ValuesIn(SAMPLE_CASES), CaseName());

TEST(SplitToFloat, WritesOnlyTheFramesAsked) {
    const std::vector<std::int16_t> interleaved(8, 1000);
    std::vector<float> left(5, 7.0f);
    std::vector<float> right(5, 7.0f);
    SplitToFloat(interleaved.data(), 4, left.data(), right.data());
    EXPECT_EQ(left[3], 1000.0f / 32768.0f);
    EXPECT_EQ(right[3], 1000.0f / 32768.0f);
    EXPECT_EQ(left[4], 7.0f);
    EXPECT_EQ(right[4], 7.0f);
}

} // namespace
