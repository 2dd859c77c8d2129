// The software mixer: every playing voice (a sound's PCM bytes with its position,
// frequency, volume, pan and loop) mixed into interleaved 16-bit stereo at the output's
// rate. Integer arithmetic only, so every build and processor mixes the same samples.
// It owns no memory of the voices: the caller keeps each voice's bytes alive and
// unchanged during a mix.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mixer {

// The output: interleaved left and right 16-bit samples.
constexpr int OUTPUT_CHANNELS = 2;
// A gain of 1, and the attenuation (hundredths of a decibel) at and below which a
// channel is silent.
constexpr std::int32_t UNITY_GAIN = 1 << 15;
constexpr std::int32_t ATTENUATION_SILENT = -10000;
// A voice's position: whole frames in the high 32 bits, the fraction of one below.
constexpr int POSITION_FRACTION_BITS = 32;

// 8-bit samples are unsigned (128 is silence), 16-bit ones signed little-endian; a
// stereo frame holds left then right.
struct SourceFormat {
    std::uint32_t rate = 0; // frames a second the voice was made at
    int channels = 1;       // 1 or 2
    int bits = 16;          // 8 or 16
    std::uint32_t FrameBytes() const {
        return static_cast<std::uint32_t>(channels * (bits / 8));
    }
};

struct Voice {
    const std::uint8_t *bytes = nullptr;
    std::uint32_t frames = 0; // whole frames at `bytes`
    SourceFormat format;
    std::uint64_t position = 0;  // see POSITION_FRACTION_BITS; below frames
    std::uint32_t frequency = 0; // frames a second it plays at (resampled to the output)
    std::int32_t volume = 0;     // hundredths of a decibel, ATTENUATION_SILENT to 0
    std::int32_t pan = 0;        // -10000 (left only) to 10000 (right only)
    bool playing = false;
    bool looping = false;
};

// The linear gain of an attenuation in hundredths of a decibel: UNITY_GAIN at 0 or
// above, 0 at ATTENUATION_SILENT or below.
std::int32_t GainOf(std::int32_t hundredths);

// The left and right gains of a voice: pan to the right attenuates the left channel by
// its amount, pan to the left the right channel, on top of the volume.
void ChannelGains(const Voice &voice, std::int32_t *left, std::int32_t *right);

// Mixes `frames` output frames of every playing voice into `out` (frames *
// OUTPUT_CHANNELS samples, overwritten; silence when none plays) at `outputRate`,
// clipping the sum to 16 bits. Each voice advances by frequency / outputRate frames
// an output frame, reading between two of its frames by linear interpolation; a
// looping voice wraps to its start, one played once stops at its end, its position
// back to 0.
void Mix(Voice *const *voices, std::size_t count, std::int16_t *out, std::size_t frames,
         std::uint32_t outputRate);

} // namespace mixer
