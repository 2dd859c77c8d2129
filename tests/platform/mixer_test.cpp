// The mixer on its own, against tables worked out by hand: the gain of each attenuation,
// and the samples each format, volume, pan, frequency, loop and clip gives, with where
// the voice stands after (stopped at its end, or wrapped); a long mix keeps a loop's
// period across the mixer's pieces; many voices mixed over many pieces, wrapping and
// ending inside them, give what a frame-by-frame reading gives; and a second of output
// takes a second of sound.
#include "mixer/mixer.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <algorithm>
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

TEST_P(Mixing, GivesTheSamplesOfTheTable) {
    const MixCase &c = GetParam();
    const std::vector<std::uint8_t> bytes = Bytes(c);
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

// clang-format off
const MixCase MIX_CASES[] = {
    {"mono16_to_both_sides", 16, 1, {1000, -2000, 3000}, 8000, 8000, 0, 0, false, 1, {1000, 1000, -2000, -2000}, true, 2},
    {"stereo16_keeps_its_sides", 16, 2, {100, -200, 300, -400, 500, -600}, 8000, 8000, 0, 0, false, 1, {100, -200, 300, -400}, true, 2},
    {"mono8_is_unsigned", 8, 1, {128, 255, 0, 192}, 8000, 8000, 0, 0, true, 1, {0, 0, 32512, 32512, -32768, -32768, 16384, 16384}, true, 0},
    {"stereo8_keeps_its_sides", 8, 2, {0, 255, 64, 128}, 8000, 8000, 0, 0, true, 1, {-32768, 32512, -16384, 0}, true, 0},
    {"end_of_a_sound_played_once", 16, 1, {1000, -2000}, 8000, 8000, 0, 0, false, 1, {1000, 1000, -2000, -2000, 0, 0, 0, 0}, false, 0},
    {"loop_wraps_to_its_start", 16, 1, {1000, -2000, 3000}, 8000, 8000, 0, 0, true, 1, {1000, 1000, -2000, -2000, 3000, 3000, 1000, 1000, -2000, -2000}, true, 2},
    {"volume_six_decibels_down", 16, 1, {16000}, 8000, 8000, -600, 0, true, 1, {8019, 8019}, true, 0},
    {"volume_minimum_is_silent", 16, 1, {16000}, 8000, 8000, -10000, 0, true, 1, {0, 0}, true, 0},
    {"pan_right_silences_the_left", 16, 1, {16000}, 8000, 8000, 0, 10000, true, 1, {0, 16000}, true, 0},
    {"pan_left_attenuates_the_right", 16, 1, {16000}, 8000, 8000, 0, -600, true, 1, {16000, 8019}, true, 0},
    {"pan_adds_to_the_volume", 16, 1, {16000}, 8000, 8000, -600, 600, true, 1, {4019, 8019}, true, 0},
    {"double_frequency_skips_every_other_frame", 16, 1, {0, 100, 200, 300, 400, 500}, 16000, 8000, 0, 0, false, 1, {0, 0, 200, 200, 400, 400, 0, 0}, false, 0},
    {"half_frequency_interpolates_and_holds_the_last", 16, 1, {0, 1000, 2000}, 4000, 8000, 0, 0, false, 1, {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 2000, 2000, 0, 0}, false, 0},
    {"half_frequency_loop_interpolates_into_its_start", 16, 1, {0, 1000, 2000}, 4000, 8000, 0, 0, true, 1, {0, 0, 500, 500, 1000, 1000, 1500, 1500, 2000, 2000, 1000, 1000, 0, 0}, true, 0},
    {"quarter_rate_to_the_output", 16, 1, {0, 400}, 11025, 44100, 0, 0, false, 1, {0, 0, 100, 100, 200, 200, 300, 300, 400, 400, 400, 400, 400, 400, 400, 400, 0, 0}, false, 0},
    {"sum_clips_high", 16, 1, {30000}, 8000, 8000, 0, 0, true, 2, {32767, 32767}, true, 0},
    {"sum_clips_low", 16, 1, {-30000}, 8000, 8000, 0, 0, true, 3, {-32768, -32768}, true, 0},
    {"sum_within_range_is_exact", 16, 2, {10000, -10000}, 8000, 8000, 0, 0, true, 3, {30000, -30000}, true, 0},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Mixing, ::testing::ValuesIn(MIX_CASES), CaseName());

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

// A sample of a voice's frame as its format defines it.
std::int32_t SampleOf(const mixer::Voice &voice, std::uint64_t frame, int channel) {
    const int bytesPerSample = voice.format.bits / 8;
    const std::uint8_t *at = voice.bytes + frame * voice.format.FrameBytes() +
                             (voice.format.channels == 2 ? channel * bytesPerSample : 0);
    if (voice.format.bits == 8) {
        return (at[0] - 128) * 256;
    }
    return static_cast<std::int16_t>(at[0] | (at[1] << 8));
}

// The mix worked out one output frame and one voice at a time, as Mix's contract reads:
// each voice between its frame and the next (a loop's first after its last, a sound
// played once holding its last), scaled by its gains, advanced and wrapped or stopped;
// the sum clipped.
std::vector<std::int16_t> MixFrameByFrame(std::vector<mixer::Voice> &voices, std::size_t frames,
                                          std::uint32_t outputRate) {
    std::vector<std::int16_t> out;
    for (std::size_t f = 0; f < frames; ++f) {
        std::int32_t sum[2] = {0, 0};
        for (mixer::Voice &voice : voices) {
            if (!voice.playing) {
                continue;
            }
            const std::uint64_t frame = voice.position >> mixer::POSITION_FRACTION_BITS;
            const std::uint64_t next = frame + 1 < voice.frames ? frame + 1
                                       : voice.looping          ? 0
                                                                : frame;
            const auto fraction = static_cast<std::int32_t>((voice.position >> 17) & 0x7FFF);
            std::int32_t gains[2];
            mixer::ChannelGains(voice, &gains[0], &gains[1]);
            for (int channel = 0; channel < 2; ++channel) {
                const std::int32_t from = SampleOf(voice, frame, channel);
                const std::int32_t to = SampleOf(voice, next, channel);
                const std::int32_t between = from + (((to - from) * fraction) >> 15);
                sum[channel] += (between * gains[channel]) >> 15;
            }
            const std::uint64_t end = std::uint64_t{voice.frames} << mixer::POSITION_FRACTION_BITS;
            voice.position +=
                (std::uint64_t{voice.frequency} << mixer::POSITION_FRACTION_BITS) / outputRate;
            if (voice.position >= end) {
                voice.playing = voice.looping;
                voice.position = voice.looping ? voice.position % end : 0;
            }
        }
        for (std::int32_t channel : sum) {
            out.push_back(static_cast<std::int16_t>(std::clamp(channel, -32768, 32767)));
        }
    }
    return out;
}

// Voices of one format, each its own bytes (every value a sample can hold, extremes
// among them so that sums clip; every third voice five frames long, so that it wraps or
// ends inside a piece), its own frequency, volume and pan, looping or played once
// (every other one), from a whole frame or, with `fractions`, from between two.
struct PiecesCase {
    const char *name;
    int bits;
    int channels;
    std::uint32_t outputRate;
    std::vector<std::uint32_t> frequencies; // one voice each
    std::vector<std::int32_t> volumes;
    std::vector<std::int32_t> pans;
    bool fractions;
};

class Pieces : public ::testing::TestWithParam<PiecesCase> {};

// Mixed in two calls of lengths that are not multiples of a piece, the frequencies
// turned among the voices between them, the mix and where each voice stands after are
// those worked out a frame at a time.
TEST_P(Pieces, GiveTheSamplesWorkedOutFrameByFrame) {
    const PiecesCase &c = GetParam();
    const std::uint32_t frameBytes = static_cast<std::uint32_t>(c.channels * (c.bits / 8));
    std::vector<std::vector<std::uint8_t>> bytes(c.frequencies.size());
    std::vector<mixer::Voice> voices;
    for (std::size_t v = 0; v < bytes.size(); ++v) {
        bytes[v].resize(std::size_t{v % 3 == 0 ? 5 : 1237 + static_cast<std::uint32_t>(v)} *
                        frameBytes);
        for (std::size_t b = 0; b < bytes[v].size(); ++b) {
            bytes[v][b] = static_cast<std::uint8_t>(b % 7 == 0 ? 0x80 - (b & 1) : b * 97 + v * 31);
        }
        voices.push_back(Playing(bytes[v], {c.frequencies[v], c.channels, c.bits}, v % 2 == 0));
        voices.back().volume = c.volumes[v];
        voices.back().pan = c.pans[v];
        voices.back().position =
            (std::uint64_t{v % 5} << mixer::POSITION_FRACTION_BITS) +
            (c.fractions ? static_cast<std::uint32_t>(0x9E3779B9u * (v + 1)) : 0);
    }
    std::vector<mixer::Voice> worked = voices;
    std::vector<std::int16_t> mixed;
    std::vector<std::int16_t> expected;
    for (std::size_t frames : {std::size_t{1283}, std::size_t{717}}) {
        std::vector<mixer::Voice *> pointers;
        for (mixer::Voice &voice : voices) {
            pointers.push_back(&voice);
        }
        std::vector<std::int16_t> out(frames * mixer::OUTPUT_CHANNELS);
        mixer::Mix(pointers.data(), pointers.size(), out.data(), frames, c.outputRate);
        mixed.insert(mixed.end(), out.begin(), out.end());
        const std::vector<std::int16_t> frameByFrame =
            MixFrameByFrame(worked, frames, c.outputRate);
        expected.insert(expected.end(), frameByFrame.begin(), frameByFrame.end());
        for (std::size_t v = 0; v < voices.size(); ++v) {
            voices[v].frequency = worked[v].frequency = c.frequencies[(v + 1) % voices.size()];
        }
    }
    ASSERT_EQ(mixed, expected);
    for (std::size_t v = 0; v < voices.size(); ++v) {
        EXPECT_EQ(voices[v].position, worked[v].position) << "voice " << v;
        EXPECT_EQ(voices[v].playing, worked[v].playing) << "voice " << v;
    }
}

// clang-format off
const PiecesCase PIECES_CASES[] = {
    {"stereo16_in_step_at_unity", 16, 2, 44100, {44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100}, {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}, false},
    {"stereo16_in_step_volumes_and_pans", 16, 2, 44100, {44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100, 44100}, {0, -1, -600, -2500, -10000, 0, -50, 0, 0}, {0, 0, 300, -2000, 0, 10000, -10000, 5000, 0}, false},
    {"mono16_in_step_from_between_frames", 16, 1, 22050, {22050, 22050, 22050, 22050}, {0, -1200, 0, -3}, {-10000, 0, 1500, 0}, true},
    {"mono8_in_step_and_not", 8, 1, 44100, {44100, 11025, 44100, 48000, 44100}, {0, -1200, 0, -3, -700}, {-10000, 0, 1500, 0, 9999}, false},
    {"stereo8_resampled", 8, 2, 44100, {22050, 32000, 48000, 11025, 100000}, {0, 0, -700, -50, 0}, {0, -400, 9999, 0, -3000}, true},
    {"mono16_resampled_loud", 16, 1, 48000, {11025, 22050, 44100, 32000, 8000, 96000, 47999}, {0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 300, 0, -300, 0}, true},
    {"mono16_exact_ratios_from_between_frames", 16, 1, 44100, {11025, 22050, 11025, 22050, 44100, 11025}, {0, -600, 0, -1, 0, -2500}, {0, 0, -10000, 700, 0, 3000}, true},
    {"stereo16_resampled_volumes_and_pans", 16, 2, 44100, {22050, 11025, 48000, 32000, 44101, 8000}, {-300, 0, -1200, 0, -600, -2500}, {-2000, 1500, 0, -10000, 0, 5000}, true},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Table, Pieces, ::testing::ValuesIn(PIECES_CASES), CaseName());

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
