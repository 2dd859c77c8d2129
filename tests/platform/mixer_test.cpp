// The mixer on its own, against tables worked out by hand: the gain of each attenuation,
// and the samples each format, volume, pan, frequency, loop and clip gives, with where
// the voice stands after (stopped at its end, or wrapped); a long mix keeps a loop's
// period across the mixer's pieces, and a second of output takes a second of sound.
#include "mixer/mixer.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

struct GainCase {
    const char *name;
    std::int32_t hundredths;
    std::int32_t gain;
};

class Gain : public ::testing::TestWithParam<GainCase> {};

TEST_P(Gain, IsTenToTheAttenuationOverTwenty) {
    EXPECT_EQ(mixer::GainOf(GetParam().hundredths), GetParam().gain);
}

// 32768 * 10^(h / 2000), rounded.
INSTANTIATE_TEST_SUITE_P(Table, Gain,
                         ::testing::Values(GainCase{"unity", 0, 32768},
                                           GainCase{"above_unity_is_unity", 500, 32768},
                                           GainCase{"one_hundredth", -1, 32730},
                                           GainCase{"half_a_decibel", -50, 30935},
                                           GainCase{"six_decibels", -600, 16423},
                                           GainCase{"twenty_decibels", -2000, 3277},
                                           GainCase{"sixty_and_a_half", -6050, 31},
                                           GainCase{"minimum_is_silent", -10000, 0},
                                           GainCase{"below_minimum_is_silent", -20000, 0}),
                         CaseName());

// A sound of `bits` and `channels`, its samples as numbers (8-bit ones as the stored
// unsigned bytes), mixed `voices` times over for as many output frames as `expected`
// holds.
struct MixCase {
    const char *name;
    int bits;
    int channels;
    std::vector<int> samples;
    std::uint32_t frequency;
    std::uint32_t outputRate;
    std::int32_t volume;
    std::int32_t pan;
    bool looping;
    int voices;
    std::vector<int> expected; // left, right, ...
    bool playingAfter;
    std::uint32_t frameAfter;
};

std::vector<std::uint8_t> Bytes(const MixCase &c) {
    std::vector<std::uint8_t> bytes;
    for (int sample : c.samples) {
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        if (c.bits == 16) {
            bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
        }
    }
    return bytes;
}

// A voice playing `bytes` at its own rate from the start.
mixer::Voice Playing(const std::vector<std::uint8_t> &bytes, mixer::SourceFormat format,
                     bool looping) {
    mixer::Voice voice;
    voice.bytes = bytes.data();
    voice.format = format;
    voice.frames = static_cast<std::uint32_t>(bytes.size() / format.FrameBytes());
    voice.frequency = format.rate;
    voice.looping = looping;
    voice.playing = true;
    return voice;
}

mixer::Voice VoiceOf(const MixCase &c, const std::vector<std::uint8_t> &bytes) {
    mixer::Voice voice = Playing(bytes, {c.frequency, c.channels, c.bits}, c.looping);
    voice.volume = c.volume;
    voice.pan = c.pan;
    return voice;
}

class Mixing : public ::testing::TestWithParam<MixCase> {};

// On the portable loops and on the widest ones the processor has.
TEST_P(Mixing, GivesTheSamplesOfTheTable) {
    const MixCase &c = GetParam();
    const std::vector<std::uint8_t> bytes = Bytes(c);
    for (bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "wide loops" : "portable loops");
        mixer::UseWideLoops(wide);
        std::vector<mixer::Voice> voices(static_cast<std::size_t>(c.voices), VoiceOf(c, bytes));
        std::vector<mixer::Voice *> pointers;
        for (mixer::Voice &voice : voices) {
            pointers.push_back(&voice);
        }
        std::vector<std::int16_t> out(c.expected.size(), 0x5555);
        mixer::Mix(pointers.data(), pointers.size(), out.data(), out.size() / 2, c.outputRate);
        EXPECT_EQ(std::vector<int>(out.begin(), out.end()), c.expected);
        EXPECT_EQ(voices[0].playing, c.playingAfter);
        EXPECT_EQ(voices[0].position >> mixer::POSITION_FRACTION_BITS, c.frameAfter);
    }
    mixer::UseWideLoops(true);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mixing,
    ::testing::Values(
        MixCase{"mono16_to_both_sides",
                16,
                1,
                {1000, -2000, 3000},
                8000,
                8000,
                0,
                0,
                false,
                1,
                {1000, 1000, -2000, -2000},
                true,
                2},
        MixCase{"stereo16_keeps_its_sides",
                16,
                2,
                {100, -200, 300, -400, 500, -600},
                8000,
                8000,
                0,
                0,
                false,
                1,
                {100, -200, 300, -400},
                true,
                2},
        MixCase{"mono8_is_unsigned",
                8,
                1,
                {128, 255, 0, 192},
                8000,
                8000,
                0,
                0,
                true,
                1,
                {0, 0, 32512, 32512, -32768, -32768, 16384, 16384},
                true,
                0},
        MixCase{"stereo8_keeps_its_sides",
                8,
                2,
                {0, 255, 64, 128},
                8000,
                8000,
                0,
                0,
                true,
                1,
                {-32768, 32512, -16384, 0},
                true,
                0},
        MixCase{"end_of_a_sound_played_once",
                16,
                1,
                {1000, -2000},
                8000,
                8000,
                0,
                0,
                false,
                1,
                {1000, 1000, -2000, -2000, 0, 0, 0, 0},
                false,
                0},
        MixCase{"loop_wraps_to_its_start",
                16,
                1,
                {1000, -2000, 3000},
                8000,
                8000,
                0,
                0,
                true,
                1,
                {1000, 1000, -2000, -2000, 3000, 3000, 1000, 1000, -2000, -2000},
                true,
                2},
        MixCase{"volume_six_decibels_down",
                16,
                1,
                {16000},
                8000,
                8000,
                -600,
                0,
                true,
                1,
                {8019, 8019},
                true,
                0},
        MixCase{"volume_minimum_is_silent",
                16,
                1,
                {16000},
                8000,
                8000,
                -10000,
                0,
                true,
                1,
                {0, 0},
                true,
                0},
        MixCase{"pan_right_silences_the_left",
                16,
                1,
                {16000},
                8000,
                8000,
                0,
                10000,
                true,
                1,
                {0, 16000},
                true,
                0},
        MixCase{"pan_left_attenuates_the_right",
                16,
                1,
                {16000},
                8000,
                8000,
                0,
                -600,
                true,
                1,
                {16000, 8019},
                true,
                0},
        MixCase{"pan_adds_to_the_volume",
                16,
                1,
                {16000},
                8000,
                8000,
                -600,
                600,
                true,
                1,
                {4019, 8019},
                true,
                0},
        MixCase{"double_frequency_skips_every_other_frame",
                16,
                1,
                {0, 100, 200, 300, 400, 500},
                16000,
                8000,
                0,
                0,
                false,
                1,
                {0, 0, 200, 200, 400, 400, 0, 0},
                false,
                0},
        MixCase{"half_frequency_interpolates_and_holds_the_last",
                16,
                1,
                {0, 1000, 2000},
                4000,
                8000,
                0,
                0,
                false,
                1,
                {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2000, 2000, 0, 0},
                false,
                0},
        MixCase{"half_frequency_loop_interpolates_into_its_start",
                16,
                1,
                {0, 1000, 2000},
                4000,
                8000,
                0,
                0,
                true,
                1,
                {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 1000, 1000, 0, 0},
                true,
                0},
        MixCase{"quarter_rate_to_the_output",
                16,
                1,
                {0, 400},
                11025,
                44100,
                0,
                0,
                false,
                1,
                {0, 0, 100, 100, 200, 200, 300, 300, 400, 400, 400, 400, 400, 400, 400, 400, 0, 0},
                false,
                0},
        MixCase{
            "sum_clips_high", 16, 1, {30000}, 8000, 8000, 0, 0, true, 2, {32767, 32767}, true, 0},
        MixCase{
            "sum_clips_low", 16, 1, {-30000}, 8000, 8000, 0, 0, true, 3, {-32768, -32768}, true, 0},
        MixCase{"sum_within_range_is_exact",
                16,
                2,
                {10000, -10000},
                8000,
                8000,
                0,
                0,
                true,
                3,
                {30000, -30000},
                true,
                0}),
    CaseName());

TEST(Mixer, VoicesNotPlayingGiveSilenceAndKeepTheirPlace) {
    const std::vector<std::uint8_t> bytes = {0x10, 0x27, 0x10, 0x27};
    mixer::Voice voice = Playing(bytes, {8000, 1, 16}, false);
    voice.playing = false;
    voice.position = std::uint64_t{1} << mixer::POSITION_FRACTION_BITS;
    mixer::Voice *voices[] = {&voice};
    std::vector<std::int16_t> out(8, 0x5555);
    mixer::Mix(voices, 1, out.data(), 4, 8000);
    EXPECT_EQ(out, std::vector<std::int16_t>(8, 0));
    EXPECT_EQ(voice.position, std::uint64_t{1} << mixer::POSITION_FRACTION_BITS);
}

TEST(Mixer, LongMixKeepsTheLoopAcrossPieces) {
    const std::vector<std::int16_t> loop = {7, -300, 12000};
    std::vector<std::uint8_t> bytes;
    for (std::int16_t sample : loop) {
        bytes.push_back(static_cast<std::uint8_t>(sample & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>((sample >> 8) & 0xFF));
    }
    mixer::Voice voice = Playing(bytes, {22050, 1, 16}, true);
    mixer::Voice *voices[] = {&voice};
    constexpr std::size_t FRAMES = 1000;
    std::vector<std::int16_t> out(FRAMES * 2);
    mixer::Mix(voices, 1, out.data(), FRAMES, 22050);
    for (std::size_t i = 0; i < FRAMES; ++i) {
        ASSERT_EQ(out[2 * i], loop[i % 3]) << "frame " << i;
        ASSERT_EQ(out[2 * i + 1], loop[i % 3]) << "frame " << i;
    }
    EXPECT_EQ(voice.position >> mixer::POSITION_FRACTION_BITS, FRAMES % 3);
}

// Sounds of one format at the output's rate, each voice its own bytes (every value a
// sample can hold, extremes among them so that sums clip) and its own volume and pan.
struct LoopsCase {
    const char *name;
    int bits;
    int channels;
    std::vector<std::int32_t> volumes; // one voice each
    std::vector<std::int32_t> pans;
};

class WideLoops : public ::testing::TestWithParam<LoopsCase> {};

// The widest loops give the portable loops' samples, over many of the mixer's pieces,
// from positions that are not multiples of a vector.
TEST_P(WideLoops, GiveThePortableSamples) {
    const LoopsCase &c = GetParam();
    constexpr std::uint32_t RATE = 44100;
    constexpr std::size_t FRAMES = 2000;
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(c.channels * (c.bits / 8));
    std::vector<std::vector<std::uint8_t>> bytes(c.volumes.size());
    for (std::size_t v = 0; v < bytes.size(); ++v) {
        bytes[v].resize(std::size_t{1237} * frameBytes);
        for (std::size_t b = 0; b < bytes[v].size(); ++b) {
            bytes[v][b] = static_cast<std::uint8_t>(b % 7 == 0 ? 0x80 - (b & 1) : b * 97 + v * 31);
        }
    }
    std::vector<std::int16_t> mixes[2];
    for (bool wide : {false, true}) {
        mixer::UseWideLoops(wide);
        std::vector<mixer::Voice> voices;
        for (std::size_t v = 0; v < bytes.size(); ++v) {
            voices.push_back(Playing(bytes[v], {RATE, c.channels, c.bits}, v % 2 == 0));
            voices.back().volume = c.volumes[v];
            voices.back().pan = c.pans[v];
            voices.back().position = std::uint64_t{v * 3 + 1} << mixer::POSITION_FRACTION_BITS;
        }
        std::vector<mixer::Voice *> pointers;
        for (mixer::Voice &voice : voices) {
            pointers.push_back(&voice);
        }
        mixes[wide].resize(FRAMES * mixer::OUTPUT_CHANNELS);
        mixer::Mix(pointers.data(), pointers.size(), mixes[wide].data(), FRAMES, RATE);
    }
    mixer::UseWideLoops(true);
    EXPECT_EQ(mixes[1], mixes[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WideLoops,
    ::testing::Values(LoopsCase{"mono16_unity", 16, 1, {0, 0, 0, 0}, {0, 0, 0, 0}},
                      LoopsCase{"stereo16_volumes_and_pans",
                                16,
                                2,
                                {0, -1, -600, -2500, -10000, 0, -50, 0},
                                {0, 0, 300, -2000, 0, 10000, -10000, 5000}},
                      LoopsCase{
                          "mono8_volumes_and_pans", 8, 1, {0, -1200, 0, -3}, {-10000, 0, 1500, 0}},
                      LoopsCase{"stereo8_volumes_and_pans", 8, 2, {0, 0, -700}, {0, -400, 9999}}),
    CaseName());

struct RateCase {
    const char *name;
    std::uint32_t frequency;
    std::uint32_t outputRate;
};

class RateTaken : public ::testing::TestWithParam<RateCase> {};

// A looping second of sound, mixed for a second of output, ends where it started.
TEST_P(RateTaken, SecondOfOutputTakesASecondOfSound) {
    const RateCase &c = GetParam();
    std::vector<std::uint8_t> bytes(c.frequency, 128);
    mixer::Voice voice = Playing(bytes, {c.frequency, 1, 8}, true);
    mixer::Voice *voices[] = {&voice};
    std::vector<std::int16_t> out(std::size_t{c.outputRate} * 2);
    mixer::Mix(voices, 1, out.data(), c.outputRate, c.outputRate);
    const std::uint32_t frame =
        static_cast<std::uint32_t>(voice.position >> mixer::POSITION_FRACTION_BITS);
    EXPECT_TRUE(frame == 0 || frame == c.frequency - 1) << "at frame " << frame;
}

INSTANTIATE_TEST_SUITE_P(Table, RateTaken,
                         ::testing::Values(RateCase{"lowest_to_cd", 11025, 44100},
                                           RateCase{"highest_to_cd", 48000, 44100},
                                           RateCase{"cd_to_dat", 44100, 48000},
                                           RateCase{"odd_rate", 31337, 44100}),
                         CaseName());

} // namespace
