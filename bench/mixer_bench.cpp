// The mixer's cost for a frame of output (a 60th of a second at 44,100 frames a
// second, 16-bit stereo) with eight sounds playing, beside memcpy of the same samples:
// eight such frames of 16-bit stereo. Two sets: eight sounds at the output's rate and
// format, and a game's mixture of rates, formats, volumes and pans that resamples.
#include "beside.h"

#include "mixer/mixer.h"

#include <array>
#include <cstring>
#include <vector>

namespace {

constexpr std::uint32_t OUTPUT_RATE = 44100;
constexpr std::size_t FRAME_FRAMES = OUTPUT_RATE / 60;
constexpr std::size_t VOICES = 8;

struct Sound {
    std::uint32_t rate;
    int channels;
    int bits;
    std::int32_t volume;
    std::int32_t pan;
};

// A second of each sound, looping, so that no mix runs out.
struct Mixture {
    explicit Mixture(const std::array<Sound, VOICES> &sounds) {
        for (std::size_t i = 0; i < VOICES; ++i) {
            const Sound &s = sounds[i];
            mixer::Voice &voice = voices[i];
            voice.format = {s.rate, s.channels, s.bits};
            voice.frames = s.rate;
            bytes[i].resize(std::size_t{voice.frames} * voice.format.FrameBytes());
            for (std::size_t b = 0; b < bytes[i].size(); ++b) {
                bytes[i][b] = static_cast<std::uint8_t>(b * 37 + i * 11);
            }
            voice.bytes = bytes[i].data();
            voice.frequency = s.rate;
            voice.volume = s.volume;
            voice.pan = s.pan;
            voice.playing = true;
            voice.looping = true;
            pointers[i] = &voice;
        }
    }
    std::array<std::vector<std::uint8_t>, VOICES> bytes;
    std::array<mixer::Voice, VOICES> voices;
    std::array<mixer::Voice *, VOICES> pointers{};
};

void MixBesideMemcpy(benchmark::State &state, const std::array<Sound, VOICES> &sounds) {
    Mixture mixture(sounds);
    std::vector<std::int16_t> out(FRAME_FRAMES * mixer::OUTPUT_CHANNELS);
    const std::size_t sameBytes = VOICES * out.size() * sizeof(std::int16_t);
    std::vector<std::uint8_t> from(sameBytes, 1);
    std::vector<std::uint8_t> to(sameBytes);
    bench::MeasureBeside(
        state, static_cast<std::int64_t>(out.size() * sizeof(std::int16_t)),
        [&] {
            mixer::Mix(mixture.pointers.data(), VOICES, out.data(), FRAME_FRAMES, OUTPUT_RATE);
            benchmark::DoNotOptimize(out.data());
        },
        bench::Floor("times_memcpy", [&] {
            std::memcpy(to.data(), from.data(), sameBytes);
            benchmark::DoNotOptimize(to.data());
        }));
}

void BM_MixerFrame_OutputRate(benchmark::State &state) {
    const Sound same = {OUTPUT_RATE, 2, 16, 0, 0};
    MixBesideMemcpy(state, {same, same, same, same, same, same, same, same});
}

void BM_MixerFrame_GameMixture(benchmark::State &state) {
    MixBesideMemcpy(state, {Sound{22050, 1, 16, -300, -2000}, Sound{22050, 1, 16, 0, 1500},
                            Sound{11025, 1, 8, -1200, 0}, Sound{11025, 1, 8, 0, -10000},
                            Sound{44100, 2, 16, -600, 0}, Sound{48000, 2, 16, 0, 300},
                            Sound{32000, 1, 16, -50, 0}, Sound{44100, 1, 8, -2500, 5000}});
}

} // namespace

BENCHMARK(BM_MixerFrame_OutputRate)->UseManualTime();
BENCHMARK(BM_MixerFrame_GameMixture)->UseManualTime();
